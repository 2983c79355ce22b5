#pragma once
// The outputs page (table 2): CreaPaginaUscite() of editor/pagina_editor.h.
// Rules in editor/core/pagina_uscite.h.

#include "editor/pagina_editor.h"
