#pragma once
// The time programs (11), temporary time programs (19), holidays (7) and
// vacations (8) pages.

#include "editor/pagina_editor.h"
