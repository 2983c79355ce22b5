#pragma once
// The system page (table 9): link addresses, protection and master key, LAN,
// foreign system, base-board limits, thresholds and flags.

#include "editor/pagina_editor.h"
