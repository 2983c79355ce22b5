#pragma once
// Adapting the program to the firmware version of the open configuration:
// element counts of the variable tables and the editor and console controls
// that older firmware does not have. Plain C++: the decision is computed here
// and handed to the windows that registered for it.

#include <cstdint>
#include <functional>
#include <string>

// What a firmware version offers. Each flag names the controls it drives.
struct AdattamentoVersione {
  bool CfgSempreAbilVisibile = true;            // editor: CB_cfg_sempre_abil, L_cfg_abil (from 325)
  bool TabAntimaloreVisibile = true;            // editor: tab TabAntimalore (from 323)
  bool TabDataOraVisibile = true;               // editor: tab TabDataOra (from 210)
  bool PanelAutoesclVisibile = true;            // editor: Panel_autoescl (from 200)
  bool VitaRFAbilitato = true;                  // editor: CB_vita_RF (from 105)
  bool TelecomandoRFAbilitato = true;           // editor: RB_sens_telecomando, SE_sensore_area_t_RF, L_area_t_RF (from 102)
  bool RevisioneHwVisibile = true;              // editor: L_rev_hw, E_rev_hw; console: L_rev_hw, rev_hw, L_max_corr_CB, max_corr_CB (from 101)
  bool TabProgrammiOrariTemporaneiVisibile = true;  // editor: tab TabProgrammiOrariTemporanei (from 101)
};

AdattamentoVersione CalcolaAdattamentoVersione(uint32_t versione);

// The editor and the console register what they do with the decision; the
// returned number removes the registration (a window that goes away).
using AdattatoreVersione = std::function<void(const AdattamentoVersione&)>;
int AggiungiAdattatoreVersione(AdattatoreVersione adattatore);
void RimuoviAdattatoreVersione(int id);

// From VersioneFirmware: sets NumAree, NumOrologi, NumFeste, NumFerie and
// hands the decision to every registered window. Called when a configuration
// is opened and when the panel reports its version.
void AdattaVersioneFirmware();

// "HW: r - SW: a.b - Revisione: c", or the not-available text for version 0.
std::string CalcolaTestoVersione(uint32_t versione, uint8_t revisioneHW);
