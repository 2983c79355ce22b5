#pragma once
// The areas page (table 4): thin widgets over editor/core/pagina_aree.h.

#include "editor/pagina_editor.h"
