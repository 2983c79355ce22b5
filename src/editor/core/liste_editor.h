#pragma once
// Item texts of the editor's lists whose item index is the stored value
// (UTF-8). The pages fill their lists from these and the overview grid shows
// a stored value through them, so both always agree.

#include <array>
#include <string_view>

// Sensors page, E_sensore_classe.
inline constexpr std::array<std::string_view, 7> ClassiSensore = {
    "nessuna", "intrusione", "rapina", "guasto", "manomissione", "tecnico", "telecomando"};
// Areas page, E_area_tipo_telecomando and E_area_funz_disins.
inline constexpr std::array<std::string_view, 3> TipiTelecomandoArea = {"statico", "dinamico", "conferma"};
inline constexpr std::array<std::string_view, 4> FunzioniDisinseritore = {
    "solo disinserimento (dinamico)", "disinserimento + reinserimento (dinamico)", "bypass + tempo (dinamico)",
    "bypass fisso (dinamico)"};
// Holidays, vacations, time programs and daylight saving: month lists.
inline constexpr std::array<std::string_view, 13> MesiLista = {
    "* non configurato *", "Gennaio", "Febbraio", "Marzo",   "Aprile",   "Maggio",  "Giugno",
    "Luglio",              "Agosto",  "Settembre", "Ottobre", "Novembre", "Dicembre"};
// System page.
inline constexpr std::array<std::string_view, 4> LivelliProtezione = {"nessuno", "autenticato", "criptografato",
                                                                      "criptografato degradabile"};
inline constexpr std::array<std::string_view, 2> TipiAlieno = {"nessuno", "RUV"};
inline constexpr std::array<std::string_view, 2> TipiConnessioneAliena = {"RS422", "RS485"};
inline constexpr std::array<std::string_view, 7> BaudRateAlieno = {"1200",  "2400",  "4800", "9600",
                                                                   "19200", "38400", "56000"};
inline constexpr std::array<std::string_view, 4> BaudRateTerminali = {"9600", "19200", "38400", "56000"};
// Passwords page, E_password_livello.
inline constexpr std::array<std::string_view, 3> LivelliPassword = {"non assegnata", "Utilizzatore (L2)",
                                                                    "Manutentore (L3)"};
// Telephones page, E_telefono_numero_prove.
inline constexpr std::array<std::string_view, 4> ProveTelefono = {"0 (solo ricezione chiamate)", "1", "2", "3"};
