#pragma once
// A recording stand-in for the decoders behind the application layer and for
// the states page it reads, plus a recording view and timer set.

#include <string>
#include <string_view>
#include <vector>

#include "protocollo/applicazione_centrale.h"
#include "protocollo/interfacce.h"
#include "model/globali.h"

namespace prova {

class DestinatariRegistrati : public DestinatariApplicazione {
 public:
  // Records as the event decoder does: 11, 15 or 8 bytes by the class
  // nibble; an unknown class stops the list.
  std::string DecodificaEvento(const std::string& lista) override {
    eventi.push_back(lista);
    std::size_t n = 0;
    switch (static_cast<uint8_t>(lista[0]) & 0x0F) {
      case 1:
        n = 11;
        break;
      case 2:
        n = 15;
        break;
      case 4:
        n = 8;
        break;
      default:
        return lista;
    }
    return n >= lista.size() ? std::string() : lista.substr(n);
  }
  void ElaboraStati(std::string_view m) override { chiamate.push_back("stati:" + std::string(m)); }
  void DecodificaImpostazione(std::string_view m) override { chiamate.push_back("impostazione:" + std::string(m)); }
  void AggiungiEventoBlackBox(const std::string& riga) override { chiamate.push_back("bb:" + riga); }
  void InizioListaBlackBox() override { chiamate.push_back("bb-inizio"); }
  void FineListaBlackBox() override { chiamate.push_back("bb-fine"); }
  void RiceviConfigurazioneVeloce() override {
    chiamate.push_back("cfg-pronta:" + G().Celle.MD5Atteso);
    // The download clears its flag when it is done.
    G().Celle.RichiestaRxConfigurazione = 0;
  }
  void RiceviBlackBoxVeloce() override {
    chiamate.push_back("bb-pronta:" + G().Celle.MD5Atteso);
    G().Celle.RichiestaRxBlackBox = 0;
  }
  void ProgressoGestore(const std::string& testo) override { chiamate.push_back("gestore:" + testo); }
  void ElaboraDatiConcentratore(std::string_view m) override { chiamate.push_back("conc:" + std::string(m)); }
  void ElaboraDataCompilazione(std::string_view m) override { chiamate.push_back("data:" + std::string(m)); }
  void ElaboraDatiTerminale(std::string_view m) override { chiamate.push_back("term:" + std::string(m)); }
  int SchedaStati() const override { return scheda; }
  bool ValoriConcentratoreAttivi() const override { return valori_concentratore; }
  bool RinfrescoAutomaticoStati() const override { return rinfresco_automatico; }
  void FineRichiestaStati() override { chiamate.push_back("aggiorna-abilitato"); }

  std::vector<std::string> eventi;    // the list as each DecodificaEvento call got it
  std::vector<std::string> chiamate;  // every other call, in order
  int scheda = -1;
  bool valori_concentratore = false;
  bool rinfresco_automatico = false;
};

class VistaTimerRegistrati : public VistaProtocollo, public TimerProtocollo {
 public:
  void StatoCollegamento(std::string_view, uint32_t) override {}
  void MostraErroreIndirizzo(std::string_view) override {}
  void NascondiErroreIndirizzo() override {}
  void Traccia(std::string_view, std::string_view) override {}
  void AggiornaComandi() override { ++aggiorna_comandi; }
  void NascondiProgresso() override { ++nascondi_progresso; }
  void DisabilitaTrasferimenti() override {}
  void Ridisegna() override {}
  void Errore(std::string_view testo) override { errori.emplace_back(testo); }
  void AvviaTimeOut(int) override {}
  void FermaTimeOut() override {}
  void RiavviaChiusuraCfgSeAttivo() override { ++riavvii_chiusura; }
  void FermaChiusuraCfg() override { ++fermate_chiusura; }

  int aggiorna_comandi = 0, nascondi_progresso = 0, riavvii_chiusura = 0, fermate_chiusura = 0;
  std::vector<std::string> errori;
};

}  // namespace prova
