/*
 * Builds the application message of each panel command and guards the single pending-command slot,
 * G().StatoProtocollo.ComandoPendente, where 0 means free. Every Imposta function checks that slot
 * before writing to it, so a second command never overwrites one already waiting. The date and
 * black-box setters first store their data in StatoProtocollo, and MessaggioComando reads it back
 * from there. The version and GSM requests leave the slot alone and only raise flags in G().Celle.
 */
#include "protocollo/comandi_centrale.h"

#include "model/globali.h"
#include "model/utilita.h"

namespace {

// Header of a panel command: application message, type 1, then 0x03 0x01.
std::string Comando(uint8_t codice, uint8_t elemento_alto, uint8_t elemento_basso) {
  return std::string{0x08,
                     0x01,
                     0x03,
                     0x01,
                     static_cast<char>(codice),
                     static_cast<char>(elemento_alto),
                     static_cast<char>(elemento_basso)};
}

// Zero is the free state, and every setter below refuses while the slot holds anything else.
bool Libero() { return G().StatoProtocollo.ComandoPendente == 0; }

}  // namespace

std::string MessaggioComando(uint8_t codice) {
  const auto& sp = G().StatoProtocollo;
  switch (codice) {
    case comando::ResetCentrale:
      return Comando(0x0F, 0x10, 0x00);
    case comando::AggiornamentoData: {
      // The seconds value goes out big-endian: for example, 0x12345678 becomes the bytes 12 34 56
      // 78. It follows a header of its own, not the one Comando builds.
      const uint32_t t = sp.DataOraComando;
      return std::string{0x08,
                         0x03,
                         0x01,
                         0x00,
                         static_cast<char>(t >> 24),
                         static_cast<char>((t >> 16) & 0xFF),
                         static_cast<char>((t >> 8) & 0xFF),
                         static_cast<char>(t & 0xFF)};
    }
    case comando::BlackBox: {
      const uint32_t n = sp.NumeroEventiBlackBox;
      // Only 12 bits of the count are carried. Bits 8..11 are added to 0x10 in the high byte and
      // bits 0..7 form the low byte. For example, 300 (0x12C) gives 0x11 0x2C, and 5000 (0x1388)
      // gives 0x13 0x88, the same bytes as 0x388.
      return Comando(0xCC, static_cast<uint8_t>(0x10 + ((n >> 8) & 0x0F)), static_cast<uint8_t>(n & 0xFF));
    }
    case comando::ResetRivelatoriFumo:
      return Comando(0x1F, 0x10, 0x00);
    case comando::TestLineaBackup:
      return Comando(0xCA, 0x10, 0x01);
    case comando::ResetImpianto:
      return Comando(0x05, 0x10, 0x01);
    case comando::Versione:
      return Comando(0xC9, 0x10, 0x00);
    case comando::DatiGSM:
      return Comando(0xD2, 0x10, 0x00);
    case comando::ResetSirene:
      return Comando(0x05, 0xE0, 0x00);
    case comando::SetSirene:
      return Comando(0x01, 0xE0, 0x00);
    // Any code without a message, including 0, yields an empty string.
    default:
      return {};
  }
}

bool ImpostaComandoPendente(uint8_t codice) {
  // Code 0 is rejected because storing it would mark the slot free again.
  if (codice == 0 || !Libero()) return false;
  G().StatoProtocollo.ComandoPendente = codice;
  return true;
}

bool ImpostaComandoResetCentrale() {
  if (!ImpostaComandoPendente(comando::ResetCentrale)) return false;
  // The flag is set only after the slot was taken, so a refused reset leaves the reconnection flag
  // untouched.
  G().RiconnessioneAbilitata = 1;
  return true;
}

bool ImpostaComandoBlackBox(uint32_t eventi) {
  if (!Libero()) return false;
  auto& sp = G().StatoProtocollo;
  sp.NumeroEventiBlackBox = eventi;
  sp.ComandoPendente = comando::BlackBox;
  return true;
}

EsitoAggiornamentoData ImpostaComandoAggiornamentoData(const std::string& testo) {
  // The text is checked before the slot, so a malformed date is reported even while another
  // command waits.
  if (DataOraToSecondi(testo) == 0) return EsitoAggiornamentoData::DataErrata;
  if (!Libero()) return EsitoAggiornamentoData::Ignorato;
  auto& sp = G().StatoProtocollo;
  // The time comes from G().ValoreDataOra. The value DataOraToSecondi returns is only tested for
  // zero.
  sp.DataOraComando = G().ValoreDataOra;
  sp.ComandoPendente = comando::AggiornamentoData;
  return EsitoAggiornamentoData::Impostato;
}

// These only raise flags and never touch the slot, so they take effect even while a command is
// pending.
void RichiediVersione() { G().Celle.RichiestaVersione = 1; }
void RichiediDatiGSM() { G().Celle.RichiestaDatiGSM = 1; }
