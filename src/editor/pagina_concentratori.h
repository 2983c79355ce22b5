#pragma once
// The concentrators page (table 3): CreaPaginaConcentratori() of
// editor/pagina_editor.h. Rules in editor/core/pagina_concentratori.h.

#include "editor/pagina_editor.h"
