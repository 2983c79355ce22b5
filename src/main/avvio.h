#pragma once
// The one place that knows every subsystem and wires them: the interfaces
// and hooks one subsystem's windows get from another's, each given the very
// windows it joins. The program's start-up (main.cpp) calls these after
// creating the windows; the start-up tests build the same windows and call
// them too.

class FormProgrammazioneCentrali;
class FormProgrammazionePLC;
class PagineRicezioniConsole;
class StrumentiEditor;
class TrasferimentiEditor;

// The editor's windows another subsystem reaches.
struct FinestreEditor {
  FormProgrammazioneCentrali& editor;
  TrasferimentiEditor& trasferimenti;   // its transfer, export and import buttons
  StrumentiEditor& strumenti;           // the sensor allocation page
  FormProgrammazionePLC* plc = nullptr; // the PLC editor, when there is one
};

// The console's receptions reach the editor: the allocation page to pick a
// sensor, the sensors and users pages, the progress of the one-element send.
void CollegaRicezioniAllEditor(PagineRicezioniConsole& pagine, const FinestreEditor& editor);

// The service console's changes of the system block (read from the board,
// loaded from its file) are shown on the editor's system and date-time pages.
void CollegaConsoleAllEditor(FormProgrammazioneCentrali& editor);
