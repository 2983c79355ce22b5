/*
 * Reads the settings section of the INI file with QSettings and installs what it holds, in this
 * order: the new-configuration parameters, the scramble text, the identification text, then the
 * boards' codes. Each bad value adds a message naming only the key and the file. The FTP port, in
 * its own section, is only checked here. The boards' codes are read only if
 * ImpostaDestinazioneCodiciSchede was called before CaricaImpostazioni.
 */
#include "main/impostazioni.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include <QSettings>
#include <QString>

#include "model/cp1252.h"
#include "model/default.h"
#include "protocollo/motore.h"
#include "model/password.h"

namespace {

// Takes 1 to 6 hex digits, so the value fits in 24 bits and cannot overflow. The whole text must
// be consumed: "00A1B2" gives 0xA1B2, while "12G" fails because parsing stops at G.
std::optional<uint32_t> LeggiPrefissoMAC(const std::string& testo) {
  if (testo.empty() || testo.size() > 6) return std::nullopt;
  uint32_t valore = 0;
  const char* fine = testo.data() + testo.size();
  auto [dove, errore] = std::from_chars(testo.data(), fine, valore, 16);
  if (errore != std::errc() || dove != fine) return std::nullopt;
  return valore;
}

// The message carries the key and the file, never the value, so key material never reaches the
// message list.
std::string Errore(const char* chiave, const std::string& fileIni) {
  return std::string("Impostazione ") + chiave + " non valida in " + fileIni + ": si usa il valore predefinito";
}

// Empty until a destination is installed, and an empty std::function makes the codes' step skip
// entirely.
DestinazioneCodiciSchede& CodiciSchede() {
  static DestinazioneCodiciSchede destinazione;
  return destinazione;
}

}  // namespace

void ImpostaDestinazioneCodiciSchede(DestinazioneCodiciSchede destinazione) {
  CodiciSchede() = std::move(destinazione);
}

std::vector<std::string> CaricaImpostazioni(const std::string& fileIni) {
  std::vector<std::string> errori;
  QSettings ini(QString::fromStdString(fileIni), QSettings::IniFormat);
  ini.beginGroup(SezioneImpostazioni);
  // Gives none only for an absent key; a key present with an empty value gives "", which is then
  // checked like any other value.
  auto letto = [&](const char* chiave) -> std::optional<std::string> {
    if (!ini.contains(chiave)) return std::nullopt;
    return ini.value(chiave).toString().toStdString();
  };

  // Each value is tried alone on top of the built-in ones, so that one bad
  // key does not throw the good ones away and the message names it.
  const ParametriDefault predefiniti;
  // Gathers only the keys that passed their own check; the built-in values fill the rest.
  ParametriDefault scelti = predefiniti;
  auto prova = [&](const char* chiave, auto&& applica) {
    auto valore = letto(chiave);
    if (!valore) return;
    // Each candidate starts from the built-in values, not from the values chosen so far, so a key
    // is judged alone. With a bad ChiaveCrypto and a good PrefissoMAC, scelti ends as the defaults
    // plus the MAC prefix, with one message.
    ParametriDefault candidato = predefiniti;
    if (applica(candidato, *valore) && ImpostaParametriDefault(candidato)) {
      applica(scelti, *valore);
    } else {
      errori.push_back(Errore(chiave, fileIni));
    }
  };
  prova(ChiaveCryptoIni, [](ParametriDefault& p, const std::string& v) {
    p.chiave_crypto = v;
    return true;
  });
  prova(CodicePassword1Ini, [](ParametriDefault& p, const std::string& v) {
    p.codice_password_1 = v;
    return true;
  });
  prova(CodicePassword2Ini, [](ParametriDefault& p, const std::string& v) {
    p.codice_password_2 = v;
    return true;
  });
  prova(PrefissoMACIni, [](ParametriDefault& p, const std::string& v) {
    auto mac = LeggiPrefissoMAC(v);
    if (!mac) return false;
    p.MAC_alto = *mac;
    return true;
  });
  // The keys were accepted one by one, so their combination is checked again; if it is refused,
  // the built-in set is installed.
  if (!ImpostaParametriDefault(scelti)) ImpostaParametriDefault(predefiniti);

  // The default goes in first, so a missing or bad key leaves the built-in text, even after an
  // earlier load.
  ImpostaTestoCodifica(TestoCodificaDefault);
  if (auto testo = letto(TestoCodificaIni)) {
    auto cp = Utf8ToCp1252(*testo);
    // The length counts Windows-1252 bytes: "àbcdefgh" is 9 UTF-8 bytes but 8 after conversion, so
    // it is accepted.
    if (cp && cp->size() == 8) {
      ImpostaTestoCodifica(*cp);
    } else {
      errori.push_back(Errore(TestoCodificaIni, fileIni));
    }
  }

  ImpostaTestoIdentificazione(TestoIdentificazionePredefinito);
  if (auto testo = letto(TestoIdentificazioneIni)) {
    auto cp = Utf8ToCp1252(*testo);
    // The length rule is left to ImpostaTestoIdentificazione, which refuses through its result.
    if (!cp || !ImpostaTestoIdentificazione(*cp)) errori.push_back(Errore(TestoIdentificazioneIni, fileIni));
  }
  // The boards' codes are key material: a bad one is reported by its key
  // only, never by its value.
  if (CodiciSchede()) {
    // One slot for each type 0..8; an empty slot tells the destination that no code was given.
    std::array<std::string, 9> codici;
    std::vector<int> rifiutati;
    for (std::size_t tipo = 0; tipo < codici.size(); ++tipo) {
      auto testo = letto((CodiceTipoConcentratoreIni + std::to_string(tipo)).c_str());
      if (!testo) continue;
      auto cp = Utf8ToCp1252(*testo);
      // An empty value or one that will not convert is refused here and never reaches the
      // destination.
      if (cp && !cp->empty())
        codici[tipo] = *cp;
      else
        rifiutati.push_back(static_cast<int>(tipo));
    }
    for (int tipo : CodiciSchede()(codici)) rifiutati.push_back(tipo);
    // The local refusals and the destination's refusals are merged and sorted, so the messages
    // come in type order.
    std::sort(rifiutati.begin(), rifiutati.end());
    for (int tipo : rifiutati)
      errori.push_back(Errore((CodiceTipoConcentratoreIni + std::to_string(tipo)).c_str(), fileIni));
  }
  // The port key lies in another section, so the group is closed and the key is addressed by its
  // full "section/key" path.
  ini.endGroup();

  // The FTP port is read when a transfer starts; a value that is no port is
  // reported here, with the others, rather than silently replaced then.
  const QString chiavePorta = QStringLiteral("%1/%2").arg(SezioneTrasferimentoFile, ChiavePortaFtp);
  if (ini.contains(chiavePorta) && !PortaFtpValida(ini.value(chiavePorta).toString()))
    errori.push_back(Errore(ChiavePortaFtp, fileIni));
  return errori;
}

// Leading and trailing spaces are trimmed, so " 2121 " gives 2121. "21a", an empty text, "0" and
// "70000" give none.
std::optional<int> PortaFtpValida(const QString& testo) {
  bool ok = false;
  const int porta = testo.trimmed().toInt(&ok);
  if (!ok || porta < 1 || porta > 65535) return std::nullopt;
  return porta;
}
