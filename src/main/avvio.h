#pragma once
// The one place that knows every subsystem and wires them: the interfaces
// one subsystem's windows get from another's. The program's start-up calls
// these after creating the windows; tests that build the same windows call
// them too.

class PagineRicezioniConsole;

// The console's receptions reach the editor: the allocation page to pick a
// sensor, the sensors and users pages, the progress of the one-element send.
void CollegaRicezioniAllEditor(PagineRicezioniConsole& pagine);
