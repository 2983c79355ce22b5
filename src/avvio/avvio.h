#pragma once
// Start-up: the one place that knows every subsystem. CreaProgramma creates
// every window of the program once, each hooking itself onto the layers
// below it as it is created, and then joins one subsystem's windows to
// another's and the shell's interfaces to the subsystems' cores. The program (main.cpp), the start-up tests and the pictures
// program all build the program through it.

class CollegamentoQt;
class FormConsole;
class FormMain;
class FormProgrammazioneCentrali;
class FormProgrammazionePLC;
class FormStati;
class PagineMisureConsole;
class PagineRicezioniConsole;
class StrumentiEditor;
class TrasferimentiEditor;

// The windows of the program that callers reach; every one of them, and
// every other window of the program, belongs to the main window and goes
// with it.
struct Programma {
  FormMain& principale;
  CollegamentoQt& collegamento;  // the panel link
  FormProgrammazioneCentrali& editor;
  TrasferimentiEditor& trasferimentiEditor;  // the editor's transfer, export and import buttons
  StrumentiEditor& strumentiEditor;          // copy and paste, printing, usage lists, the allocation page
  FormProgrammazionePLC& plc;
  FormConsole& console;
  PagineMisureConsole& misureConsole;
  PagineRicezioniConsole& ricezioniConsole;
  FormStati& stati;
};

// Creates the program's windows on `principale` (created first: it loads the
// recent files and installs the error handler), in the program's order, and
// wires the subsystems to each other. The caller then starts the main
// window (FormMain::Avvia) and shows it.
Programma CreaProgramma(FormMain& principale);
