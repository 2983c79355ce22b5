#pragma once
// The main window's "Comandi" menu. An item sends nothing: it leaves its
// command pending (comandi_centrale.h) or sets a request that the poller turns
// into one, and the next frames carry it until the panel answers. Only one
// command can be pending; an item whose command finds another one pending is
// not sent, and the message list says so.

#include <functional>
#include <string>
#include <string_view>

// Follows the item's caption: "Reset sirene: comando non inviato, ...".
inline constexpr std::string_view TestoComandoScartato =
    ": comando non inviato, un altro comando è ancora in attesa di risposta dalla centrale";
// Where the texts of dropped commands go (the shell writes them to the
// message list); returns the previous destination.
using AvvisoComandi = std::function<void(const std::string& testo)>;
AvvisoComandi ImpostaAvvisoComandi(AvvisoComandi avviso);

// "Reset Centrale": asks "Confermi il reset della centrale?"; on Yes, when no
// command is pending, command 1 and the reconnection armed.
void ResetCentrale1Click();
// "Aggiornamento data": the input box "Impostazione data e ora per CA" offers
// `proposta` (the current date and time, TestoDataOraProposta); a valid date
// becomes command 2 with its panel time, an invalid one shows "La data
// impostata è errata!".
void Aggiornamentodata1Click(const std::string& proposta);
void LetturaVersioneeRevisione1Click();
void Resetimpianto1Click();
void Resetrivelatoridifumo1Click();
void estlineadibackup1Click();
void RichiestadatiGSM1Click();
void Resetsirene1Click();
void Setsirene1Click();

// "dd/mm/yyyy hh:nn:ss".
std::string TestoDataOraProposta(int giorno, int mese, int anno, int ora, int minuti, int secondi);
