/*
 * Answers every AmbienteConsole query with a fixed value and drops every call, keeping no state,
 * so the protocol's results depend only on the bytes fed to it.
 */
#pragma once
// The console's window, timers and transport, all silent: for the fuzz
// targets and benchmarks that feed the console's line protocol directly.

#include <string_view>

#include "console/core/protocollo_console.h"

struct ConsoleMuta : AmbienteConsole {
  // The link always reads as connected, whatever DisconnettiTcp was asked before.
  bool TcpConnesso() const override { return true; }
  void InviaTcp(std::string_view) override {}
  void InviaSeriale(std::string_view) override {}
  void DisconnettiTcp() override {}
  void ChiudiPortaSeriale() override {}
  void AvviaTimerTx() override {}
  void FermaTimerTx() override {}
  void AvviaTimerTout(int) override {}
  void FermaTimerTout() override {}
  // Both timers always read as stopped, even right after AvviaTimerTx or AvviaTimerTout, since no
  // deadline is kept; timer events never fire here.
  bool TimerTxAttivo() const override { return false; }
  bool TimerToutAttivo() const override { return false; }
  void LogTxRx(std::string_view, std::string_view) override {}
  void MostraTestata(const VistaTestata&) override {}
  void StatoLinea(std::string_view, uint32_t, uint32_t) override {}
  void NascondiStatoLinea() override {}
  void AbilitaComandi(bool) override {}
  void AbilitaPulsanti(bool, bool) override {}
  void MostraFlashNonAzzerata(bool) override {}
  void ParametriLetti() override {}
  void ParametriScritti() override {}
  void Errore(std::string_view) override {}
  void DataScopeSuPC() override {}
  void ChiudiDataScope() override {}
  void ConsoleChiusa() override {}
};
