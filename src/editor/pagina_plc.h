#pragma once
// The PLC timers page (table 12) and the PLC registers page (table 14):
// CreaPaginaTimerPLC() and CreaPaginaRegistriPLC() of editor/pagina_editor.h.
// Rules in editor/core/pagina_plc.h.

#include "editor/pagina_editor.h"
