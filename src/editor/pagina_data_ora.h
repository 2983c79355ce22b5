#pragma once
// The date and time page (tag 21, edits part of table 9): SNTP servers,
// connection time, time zone and daylight saving.

#include "editor/pagina_editor.h"
