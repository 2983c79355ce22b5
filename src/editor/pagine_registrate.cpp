// The table pages of the configuration editor. A page is added by
// uncommenting its line (its factory is defined in its own .cpp); each line
// sits between two comment lines of its own so that pages added in parallel
// merge without conflicts. A sheet without a page shows an empty sheet.

#include "editor/pagina_editor.h"

std::vector<FabbricaPagina> PagineRegistrate() {
  std::vector<FabbricaPagina> p;
  // -- 1 sensori
  p.push_back(&CreaPaginaSensori);
  // -- 2 uscite
  p.push_back(&CreaPaginaUscite);
  // -- 3 concentratori
  p.push_back(&CreaPaginaConcentratori);
  // -- 4 aree
  // p.push_back(&CreaPaginaAree);
  // -- 11 programmi orari
  p.push_back(&CreaPaginaProgrammiOrari);
  // -- 19 programmi orari temporanei
  p.push_back(&CreaPaginaProgrammiOrariTemporanei);
  // -- 5 orologi
  // p.push_back(&CreaPaginaOrologi);
  // -- 6 uscite ausiliarie
  p.push_back(&CreaPaginaAusiliari);
  // -- 7 festività
  p.push_back(&CreaPaginaFeste);
  // -- 8 ferie
  p.push_back(&CreaPaginaFerie);
  // -- 9 sistema
  p.push_back(&CreaPaginaSistema);
  // -- 21 data e ora
  p.push_back(&CreaPaginaDataOra);
  // -- 10 password
  p.push_back(&CreaPaginaPassword);
  // -- 12 timer PLC
  p.push_back(&CreaPaginaTimerPLC);
  // -- 14 registri PLC
  p.push_back(&CreaPaginaRegistriPLC);
  // -- 15 telefoni
  p.push_back(&CreaPaginaTelefoni);
  // -- 16 gruppi di test
  p.push_back(&CreaPaginaGruppiTest);
  // -- 17 varchi
  p.push_back(&CreaPaginaVarchi);
  // -- 18 utenti
  p.push_back(&CreaPaginaUtenti);
  // -- 20 antimalore
  p.push_back(&CreaPaginaAntimalore);
  // -- end
  return p;
}
