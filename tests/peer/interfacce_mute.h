#pragma once
// The protocol engine's windows, transport and timers, all silent: what the
// engine sends is kept (the last frame) and its errors are counted, nothing
// else happens. For the benchmarks that replay recorded panel answers and
// the fuzz targets that feed the engine.

#include <string>
#include <string_view>

#include "protocollo/interfacce.h"

struct InterfacceMute : VistaProtocollo, TrasportoProtocollo, TimerProtocollo {
  void StatoCollegamento(std::string_view, uint32_t) override {}
  void MostraErroreIndirizzo(std::string_view) override {}
  void NascondiErroreIndirizzo() override {}
  void Traccia(std::string_view, std::string_view) override {}
  void AggiornaComandi() override {}
  void NascondiProgresso() override {}
  void DisabilitaTrasferimenti() override {}
  void Ridisegna() override {}
  void Errore(std::string_view) override { ++errori; }
  void Invia(std::string_view byte) override { inviato.assign(byte); }
  void AvviaTimeOut(int) override {}
  void FermaTimeOut() override {}
  void RiavviaChiusuraCfgSeAttivo() override {}
  void FermaChiusuraCfg() override {}

  std::string inviato;
  int errori = 0;
};
