#pragma once
// The sensors page (table 1): CreaPaginaSensori() of editor/pagina_editor.h.
// Rules in editor/core/pagina_sensori.h.

#include "editor/pagina_editor.h"
