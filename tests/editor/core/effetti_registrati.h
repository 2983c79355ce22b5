#pragma once
// What the transfer buttons, the export and the import did to the windows,
// recorded in order.

#include <functional>
#include <string>
#include <vector>

#include "editor/core/trasferimenti_editor.h"

namespace prova {

struct EffettiRegistrati : EffettiTrasferimento {
  std::vector<std::string> chiamate;  // every call, by name
  std::vector<std::string> titoli;
  std::vector<std::string> errori;
  // Extra work of the timer calls (the link tests start the bench's timer).
  std::function<void()> avvio_timer;

  void DisabilitaTrasferimenti() override { chiamate.push_back("DisabilitaTrasferimenti"); }
  void TitoloOperazione(const std::string& t) override {
    chiamate.push_back("TitoloOperazione");
    titoli.push_back(t);
  }
  void MostraProgresso() override { chiamate.push_back("MostraProgresso"); }
  void RidisegnaGriglia() override { chiamate.push_back("RidisegnaGriglia"); }
  void CopiaGrigliaSalva() override { chiamate.push_back("CopiaGrigliaSalva"); }
  void AvviaTimerChiusuraCfg() override {
    chiamate.push_back("AvviaTimerChiusuraCfg");
    if (avvio_timer) avvio_timer();
  }
  void FermaTimerChiusuraCfg() override { chiamate.push_back("FermaTimerChiusuraCfg"); }
  void Errori(const std::vector<std::string>& righe) override {
    chiamate.push_back("Errori");
    errori.insert(errori.end(), righe.begin(), righe.end());
  }
};

}  // namespace prova
