#pragma once
// The access-control users page (table 18); rules in editor/core/pagina_utenti.h.

#include "editor/pagina_editor.h"
