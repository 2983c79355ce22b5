/*
 * Declares one struct per kind of table element, the two single-record blocks and TConfigurazione,
 * which lays out a header, the system block and the tables back to back. Gap<N> members take the
 * unused bytes: when every member aligns to 1, no padding is added by the compiler. Each
 * Tabella<T, N> takes exactly N times sizeof(T) bytes, as the offsets show: Sensori at 212 plus
 * 512 times 58 puts Uscite at 29908. Adding, removing or resizing a field moves every later offset
 * and fails the checks.
 */
#pragma once
// The whole configuration of one panel: one fixed-layout record that is both
// the in-memory model and the image of a ".fc5" file. Every offset and size is
// checked at compile time below, because two programs that lay the record out
// differently cannot read each other's files.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "model/tipi_record.h"

// Testo<40> occupies 41 bytes, as classe at 41 shows. gap43 after area keeps the words at even
// offsets, 58 bytes in all.
struct TSensore {
  Testo<40> descrizione;
  uint8_t classe;
  uint8_t area;
  Gap<1> gap43;
  U16 integrazione;
  U16 rele_allarme;
  uint8_t gruppo_test;
  uint8_t num_autoesclusione;
  U16 tempo_autoesclusione;
  uint8_t tipo_RF;
  uint8_t area_telecomando_RF;
  U16 numero_RF;
  U16 flags;
};

// Same head as TSensore (description, two bytes, a gap at 43), then four words and two bytes: 54
// bytes.
struct TUscita {
  Testo<40> descrizione;
  uint8_t programma;
  uint8_t area;
  Gap<1> gap43;
  U16 uscita_fisica;
  U16 ritardo;
  U16 durata;
  U16 flags;
  uint8_t gruppo_test;
  uint8_t associate;
};

// The description sits at 8, after four identifier bytes and two words; 112 bytes in all.
struct TConcentratore {
  uint8_t tipo;
  uint8_t ind_RF;
  uint8_t varco_1;
  uint8_t varco_2;
  U16 flags;
  U16 primosensore;
  Testo<40> descrizione;
  // Byte 49 follows the description (8..48) and puts the eight thresholds at 50..65.
  Gap<1> gap49;
  U16 soglia_corto;
  U16 soglia_taglio;
  U16 soglia_riposo_inf;
  U16 soglia_riposo_sup;
  U16 soglia_allarme_inf;
  U16 soglia_allarme_sup;
  U16 soglia_guasto_inf;
  U16 soglia_guasto_sup;
  Testo<8> testo_dispositivo;
  Testo<20> data_compilazione;
  // Plain chars of one and two bytes at 96 and 97..98, without the extra byte a Testo takes.
  char revisione_HW;
  char versione_SW[2];
  // Bytes 99..103 are unused, so tensione starts at 104 and ends the 112 bytes.
  Gap<5> gap99;
  F64 tensione;
};

// Same trailing group as TConcentratore but with no gap: tensione at 24, 32 bytes.
struct TTerminale {
  Testo<20> data_compilazione;
  char revisione_HW;
  char versione_SW[2];
  F64 tensione;
};

// The gap at 41 puts flags at 42; then two bytes and sixteen words follow, 78 bytes in all.
struct TArea {
  Testo<40> descrizione;
  Gap<1> gap41;
  U16 flags;
  uint8_t terminali;
  uint8_t programma;
  U16 t_conf_disinserimento;
  U16 telecomando;
  U16 tipo_telecomando;
  U16 uscita_allarme_1;
  U16 uscita_allarme_2;
  U16 uscita_pronto;
  U16 uscita_preavviso;
  U16 t_preavviso;
  U16 disinseritore;
  U16 funzione_disinseritore;
  U16 t_disinserimento;
  U16 uscita_disinserimento;
  U16 ritardo_ingresso;
  U16 ritardo_uscita;
  U16 uscita_ritardo_ingresso;
  U16 uscita_ritardo_uscita;
};

// One (clock, overtime) pair per day type.
struct TGiornoProgramma {
  uint8_t orologio;
  uint8_t straordinario;
};

// Day types of a time program: Sunday..Saturday, holiday, day before a holiday.
enum TipoGiorno : int { Domenica = 0, Lunedi, Martedi, Mercoledi, Giovedi, Venerdi, Sabato, Festivo, Prefestivo };

// Six bytes, with month before day in both dates, then nine pairs: 24 bytes.
struct TProgrammaOrario {
  uint8_t ferie;
  uint8_t alternativa;
  uint8_t mese_inizio;
  uint8_t giorno_inizio;
  uint8_t mese_fine;
  uint8_t giorno_fine;
  TGiornoProgramma giorni[9];  // indexed by TipoGiorno from 0
};

// Start month and day, then seven pairs with no holiday entries: 16 bytes.
struct TProgrammaOrarioTemporaneo {
  uint8_t mese_inizio;
  uint8_t giorno_inizio;
  TGiornoProgramma giorni[7];  // Sunday..Saturday, from 0
};

// Day before month, the reverse of the time programs; two bytes.
struct TFesta {
  uint8_t giorno;
  uint8_t mese;  // bits 0-3 month; 4 Prefestivo; 5 Festa eseguita; 6 Festa variabile; 7 Pasquetta
};

// Day before month at both ends, as in TFesta: 4 bytes.
struct TFerie {
  uint8_t giorno_inizio;
  uint8_t mese_inizio;
  uint8_t giorno_fine;
  uint8_t mese_fine;
};

// 24 words make 48 bytes; the 32 clocks take 1536 bytes and end at 68014, before a two-byte gap.
struct TOrologio {
  U16 ore[24];  // word h for hour h, from 0
};

// Duration first, the description at 2..42, then gap43 for an even 44 bytes.
struct TTimerPLC {
  U16 durata;
  Testo<40> descrizione;
  Gap<1> gap43;
};

// Two words, 4 bytes; the 1000 instructions take 4000 bytes, from 68528 to 72528.
struct TIstruzionePLC {
  U16 operazione;
  U16 operando;
};

// 41 bytes, an odd size with no gap, so the 256 registers lie at 41-byte strides and take 10496
// bytes.
struct TRegistroPLC {
  Testo<40> descrizione;
};

// codice at 0..8, descrizione at 9..25, livello at 26, then a gap that puts aree at 28: 32 bytes.
struct TPassword {
  Testo<8> codice;  // scrambled with the element number
  Testo<16> descrizione;
  uint8_t livello;
  Gap<1> gap27;
  U32 aree;
};

// Testo<15> takes 16 bytes; two bytes follow, 18 in all.
struct TTelefono {
  Testo<15> numero;
  uint8_t numero_prove;
  uint8_t tempo_attesa;
};

// 45 bytes, an odd size: three of them end at 83285, hence the three-byte gap before Varchi.
struct TGruppoTest {
  Testo<40> descrizione;
  uint8_t durata_test;
  uint8_t durata_reset;
  uint8_t ora_inizio;
  uint8_t minuti_inizio;
};

// gap41, then seven words from 42, the U32 aree at 56, seven bytes at 60..66 and gap67: 68 bytes.
struct TVarco {
  Testo<40> descrizione;
  Gap<1> gap41;
  U16 flags;
  U16 t_serratura;
  U16 t_apertura;
  U16 uscita_entrata_1;
  U16 uscita_entrata_2;
  U16 uscita_uscita_1;
  U16 uscita_uscita_2;
  U32 aree;
  uint8_t programma;
  uint8_t lettore_entrata;
  uint8_t t_PIN_entrata;
  uint8_t tentativi_PIN_entrata;
  uint8_t lettore_uscita;
  uint8_t t_PIN_uscita;
  uint8_t tentativi_PIN_uscita;
  Gap<1> gap67;
};

// The texts lie back to back (41 + 17 + 3 times 9 = 85 bytes), then gap85, flags at 86, varchi at
// 88, programma at 92 and three unused bytes: 96. The 6000 users take 576000 of the record's
// 661464 bytes.
struct TUtente {
  Testo<40> descrizione;
  Testo<16> tessera;
  Testo<8> PIN;                 // scrambled with the element number
  Testo<8> PIN_inserimento;     // scrambled with the element number
  Testo<8> PIN_disinserimento;  // scrambled with the element number
  Gap<1> gap85;
  U16 flags;
  U32 varchi;
  uint8_t programma;
  Gap<3> gap93;
};

// The 11 auxiliary outputs (table 6), output numbers, 0 = none.
struct TAusiliari {
  U16 allarme_intrusione;
  U16 allarme_rapina;
  U16 manomissione_sensore;
  U16 guasto_sensore;
  U16 guasto_remoto;
  U16 manomissione_remoto;
  U16 guasto_interfaccia;
  U16 guasto_modem;
  U16 guasto_host;
  U16 errore_password;
  U16 aggressione;
};

// The 14 man-down parameters (table 20).
struct TAntimalore {
  // Fourteen words, so t_malore, the sixth, sits at 10 and the last at 26.
  U16 area;
  U16 parametro_1;
  U16 parametro_2;
  U16 parametro_3;
  U16 parametro_4;
  U16 t_malore;
  U16 t_indossato;
  U16 t_non_indossato;
  U16 t_parcheggiato;
  U16 t_SOS;
  U16 t_verifica_orizzontale;
  U16 t_verifica_immobilita;
  U16 t_preallarme_orizzontale;
  U16 t_preallarme_immobilita;
};

// Header at 0..103 (two U32, then 25-byte and 71-byte texts), the system block at 104..211, and
// the tables from 212 to the end.
struct TConfigurazione {
  // Header
  U32 timbro;
  U32 versione_firmware;
  Testo<24> data_compilazione;
  Testo<70> descrizione;
  // System block (table 9, and 21 for the date and time page)
  U16 flags_sistema;
  // gap106 after the flags word puts the eight U32 addresses at 108..139.
  Gap<2> gap106;
  U32 MAC_alto;
  U32 MAC_basso;
  U32 indirizzo_IP;
  U32 indirizzo_IP_esterno;
  U32 net_mask;
  U32 gateway;
  U32 indirizzo_SNTP_1;
  U32 indirizzo_SNTP_2;
  U16 porta_TCP;
  U16 porta_TCP_esterna;
  U16 indirizzo_fisico;
  U16 indirizzo_logico;
  // 16 characters in 17 bytes (148..164), the same count FiltraChiave keeps at most.
  Testo<16> chiave_crypto;
  uint8_t livello_protezione;
  uint8_t tipo_alieno;
  uint8_t connessione_alieno;
  uint8_t baud_rate;
  // gap169 and gap174 keep the words after baud_rate at even offsets and put frequenza_RTC at 176.
  Gap<1> gap169;
  U16 offset_alieno;
  U16 numero_alieno;
  Gap<2> gap174;
  U32 frequenza_RTC;
  U16 max_corrente_CB;
  U16 max_sensori_esclusi;
  uint8_t max_segnalazioni_BB;
  uint8_t revisione_HW;
  U16 soglia_corto;
  U16 soglia_taglio;
  U16 soglia_riposo_inf;
  U16 soglia_riposo_sup;
  U16 soglia_allarme_inf;
  U16 soglia_allarme_sup;
  U16 soglia_guasto_inf;
  U16 soglia_guasto_sup;
  uint8_t ora_NTP;
  uint8_t minuti_NTP;
  // The only signed byte of the system block.
  int8_t fuso_orario;
  uint8_t mese_inizio_ora_legale;
  uint8_t giorno_inizio_ora_legale;
  uint8_t mese_fine_ora_legale;
  uint8_t giorno_fine_ora_legale;
  // Three unused bytes after 208 put Sensori at 212.
  Gap<3> gap209;
  // Tables
  Tabella<TSensore, 512> Sensori;
  Tabella<TUscita, 256> Uscite;
  // Uscite ends at 29908 + 256 times 54 = 43732; these four bytes put Concentratori at 43736.
  Gap<4> gap43732;
  Tabella<TConcentratore, 64> Concentratori;
  Tabella<TTerminale, 8> Terminali;
  Tabella<TArea, 32> Aree;
  Tabella<TProgrammaOrario, 32> ProgrammiOrari;
  Tabella<TProgrammaOrarioTemporaneo, 32> ProgrammiOrariTemporanei;
  // Single records, not tables: Ausiliari takes 22 bytes at 54936 and Antimalore 28 at 54958.
  // Fifty reserved words (100 bytes) then lead to TimerPLC at 55086.
  TAusiliari Ausiliari;
  TAntimalore Antimalore;
  U16 Riserva[50];
  Tabella<TTimerPLC, 256> TimerPLC;
  Tabella<TFesta, 32> Feste;
  Tabella<TFerie, 16> Ferie;
  Tabella<TOrologio, 32> Orologi;
  // Orologi ends at 66478 + 1536 = 68014; two bytes put Password at 68016.
  Gap<2> gap68014;
  Tabella<TPassword, 16> Password;
  Tabella<TIstruzionePLC, 1000> IstruzioniPLC;
  Tabella<TRegistroPLC, 256> RegistriPLC;
  Tabella<TTelefono, 7> Telefoni;
  Tabella<TGruppoTest, 3> GruppiTest;
  Gap<3> gap83285;
  Tabella<TVarco, 32> Varchi;
  // The last member, so its end is the record's end: 85464 + 576000 = 661464.
  Tabella<TUtente, 6000> Utenti;
};

// Equals the sum traced through the offsets; the size check at the end ties sizeof to it.
inline constexpr std::size_t DimensioneConfigurazione = 661464;
inline constexpr uint32_t TimbroFc5 = 540;

// ---- Layout checks: the file format, verified at compile time ----
#define KADO_AT(T, campo, off) static_assert(offsetof(T, campo) == (off), #T "." #campo)

// For each element type, the size is checked first, then the offsets of the members after the
// first.
static_assert(sizeof(TSensore) == 58);
KADO_AT(TSensore, classe, 41); KADO_AT(TSensore, area, 42); KADO_AT(TSensore, integrazione, 44);
KADO_AT(TSensore, rele_allarme, 46); KADO_AT(TSensore, gruppo_test, 48); KADO_AT(TSensore, num_autoesclusione, 49);
KADO_AT(TSensore, tempo_autoesclusione, 50); KADO_AT(TSensore, tipo_RF, 52); KADO_AT(TSensore, area_telecomando_RF, 53);
KADO_AT(TSensore, numero_RF, 54); KADO_AT(TSensore, flags, 56);

static_assert(sizeof(TUscita) == 54);
KADO_AT(TUscita, programma, 41); KADO_AT(TUscita, area, 42); KADO_AT(TUscita, uscita_fisica, 44);
KADO_AT(TUscita, ritardo, 46); KADO_AT(TUscita, durata, 48); KADO_AT(TUscita, flags, 50);
KADO_AT(TUscita, gruppo_test, 52); KADO_AT(TUscita, associate, 53);

static_assert(sizeof(TConcentratore) == 112);
KADO_AT(TConcentratore, ind_RF, 1); KADO_AT(TConcentratore, varco_1, 2); KADO_AT(TConcentratore, varco_2, 3);
KADO_AT(TConcentratore, flags, 4); KADO_AT(TConcentratore, primosensore, 6); KADO_AT(TConcentratore, descrizione, 8);
KADO_AT(TConcentratore, soglia_corto, 50); KADO_AT(TConcentratore, soglia_taglio, 52);
KADO_AT(TConcentratore, soglia_riposo_inf, 54); KADO_AT(TConcentratore, soglia_riposo_sup, 56);
KADO_AT(TConcentratore, soglia_allarme_inf, 58); KADO_AT(TConcentratore, soglia_allarme_sup, 60);
KADO_AT(TConcentratore, soglia_guasto_inf, 62); KADO_AT(TConcentratore, soglia_guasto_sup, 64);
KADO_AT(TConcentratore, testo_dispositivo, 66); KADO_AT(TConcentratore, data_compilazione, 75);
KADO_AT(TConcentratore, revisione_HW, 96); KADO_AT(TConcentratore, versione_SW, 97); KADO_AT(TConcentratore, tensione, 104);

static_assert(sizeof(TTerminale) == 32);
KADO_AT(TTerminale, revisione_HW, 21); KADO_AT(TTerminale, versione_SW, 22); KADO_AT(TTerminale, tensione, 24);

static_assert(sizeof(TArea) == 78);
KADO_AT(TArea, flags, 42); KADO_AT(TArea, terminali, 44); KADO_AT(TArea, programma, 45);
KADO_AT(TArea, t_conf_disinserimento, 46); KADO_AT(TArea, telecomando, 48); KADO_AT(TArea, tipo_telecomando, 50);
KADO_AT(TArea, uscita_allarme_1, 52); KADO_AT(TArea, uscita_allarme_2, 54); KADO_AT(TArea, uscita_pronto, 56);
KADO_AT(TArea, uscita_preavviso, 58); KADO_AT(TArea, t_preavviso, 60); KADO_AT(TArea, disinseritore, 62);
KADO_AT(TArea, funzione_disinseritore, 64); KADO_AT(TArea, t_disinserimento, 66);
KADO_AT(TArea, uscita_disinserimento, 68); KADO_AT(TArea, ritardo_ingresso, 70); KADO_AT(TArea, ritardo_uscita, 72);
KADO_AT(TArea, uscita_ritardo_ingresso, 74); KADO_AT(TArea, uscita_ritardo_uscita, 76);

static_assert(sizeof(TProgrammaOrario) == 24);
KADO_AT(TProgrammaOrario, alternativa, 1); KADO_AT(TProgrammaOrario, mese_inizio, 2);
KADO_AT(TProgrammaOrario, giorno_inizio, 3); KADO_AT(TProgrammaOrario, mese_fine, 4);
KADO_AT(TProgrammaOrario, giorno_fine, 5); KADO_AT(TProgrammaOrario, giorni, 6);
static_assert(sizeof(TProgrammaOrarioTemporaneo) == 16);
KADO_AT(TProgrammaOrarioTemporaneo, giorno_inizio, 1); KADO_AT(TProgrammaOrarioTemporaneo, giorni, 2);
// TFesta needs no offset check: two bytes, giorno then mese.
static_assert(sizeof(TFesta) == 2);
static_assert(sizeof(TFerie) == 4);
KADO_AT(TFerie, mese_inizio, 1); KADO_AT(TFerie, giorno_fine, 2); KADO_AT(TFerie, mese_fine, 3);
static_assert(sizeof(TOrologio) == 48);
static_assert(sizeof(TTimerPLC) == 44);
KADO_AT(TTimerPLC, descrizione, 2);
static_assert(sizeof(TIstruzionePLC) == 4);
KADO_AT(TIstruzionePLC, operando, 2);
static_assert(sizeof(TRegistroPLC) == 41);
static_assert(sizeof(TPassword) == 32);
KADO_AT(TPassword, descrizione, 9); KADO_AT(TPassword, livello, 26); KADO_AT(TPassword, aree, 28);
static_assert(sizeof(TTelefono) == 18);
KADO_AT(TTelefono, numero_prove, 16); KADO_AT(TTelefono, tempo_attesa, 17);
static_assert(sizeof(TGruppoTest) == 45);
KADO_AT(TGruppoTest, durata_test, 41); KADO_AT(TGruppoTest, durata_reset, 42);
KADO_AT(TGruppoTest, ora_inizio, 43); KADO_AT(TGruppoTest, minuti_inizio, 44);
static_assert(sizeof(TVarco) == 68);
KADO_AT(TVarco, flags, 42); KADO_AT(TVarco, t_serratura, 44); KADO_AT(TVarco, t_apertura, 46);
KADO_AT(TVarco, uscita_entrata_1, 48); KADO_AT(TVarco, uscita_entrata_2, 50); KADO_AT(TVarco, uscita_uscita_1, 52);
KADO_AT(TVarco, uscita_uscita_2, 54); KADO_AT(TVarco, aree, 56); KADO_AT(TVarco, programma, 60);
KADO_AT(TVarco, lettore_entrata, 61); KADO_AT(TVarco, t_PIN_entrata, 62); KADO_AT(TVarco, tentativi_PIN_entrata, 63);
KADO_AT(TVarco, lettore_uscita, 64); KADO_AT(TVarco, t_PIN_uscita, 65); KADO_AT(TVarco, tentativi_PIN_uscita, 66);
static_assert(sizeof(TUtente) == 96);
KADO_AT(TUtente, tessera, 41); KADO_AT(TUtente, PIN, 58); KADO_AT(TUtente, PIN_inserimento, 67);
KADO_AT(TUtente, PIN_disinserimento, 76); KADO_AT(TUtente, flags, 86); KADO_AT(TUtente, varchi, 88);
KADO_AT(TUtente, programma, 92);
static_assert(sizeof(TAusiliari) == 22);
KADO_AT(TAusiliari, aggressione, 20);
static_assert(sizeof(TAntimalore) == 28);
KADO_AT(TAntimalore, t_malore, 10); KADO_AT(TAntimalore, t_preallarme_immobilita, 26);

KADO_AT(TConfigurazione, versione_firmware, 4); KADO_AT(TConfigurazione, data_compilazione, 8);
KADO_AT(TConfigurazione, descrizione, 33); KADO_AT(TConfigurazione, flags_sistema, 104);
KADO_AT(TConfigurazione, MAC_alto, 108); KADO_AT(TConfigurazione, MAC_basso, 112);
KADO_AT(TConfigurazione, indirizzo_IP, 116); KADO_AT(TConfigurazione, indirizzo_IP_esterno, 120);
KADO_AT(TConfigurazione, net_mask, 124); KADO_AT(TConfigurazione, gateway, 128);
KADO_AT(TConfigurazione, indirizzo_SNTP_1, 132); KADO_AT(TConfigurazione, indirizzo_SNTP_2, 136);
KADO_AT(TConfigurazione, porta_TCP, 140); KADO_AT(TConfigurazione, porta_TCP_esterna, 142);
KADO_AT(TConfigurazione, indirizzo_fisico, 144); KADO_AT(TConfigurazione, indirizzo_logico, 146);
KADO_AT(TConfigurazione, chiave_crypto, 148); KADO_AT(TConfigurazione, livello_protezione, 165);
KADO_AT(TConfigurazione, tipo_alieno, 166); KADO_AT(TConfigurazione, connessione_alieno, 167);
KADO_AT(TConfigurazione, baud_rate, 168); KADO_AT(TConfigurazione, offset_alieno, 170);
KADO_AT(TConfigurazione, numero_alieno, 172); KADO_AT(TConfigurazione, frequenza_RTC, 176);
KADO_AT(TConfigurazione, max_corrente_CB, 180); KADO_AT(TConfigurazione, max_sensori_esclusi, 182);
KADO_AT(TConfigurazione, max_segnalazioni_BB, 184); KADO_AT(TConfigurazione, revisione_HW, 185);
KADO_AT(TConfigurazione, soglia_corto, 186); KADO_AT(TConfigurazione, soglia_taglio, 188);
KADO_AT(TConfigurazione, soglia_riposo_inf, 190); KADO_AT(TConfigurazione, soglia_riposo_sup, 192);
KADO_AT(TConfigurazione, soglia_allarme_inf, 194); KADO_AT(TConfigurazione, soglia_allarme_sup, 196);
KADO_AT(TConfigurazione, soglia_guasto_inf, 198); KADO_AT(TConfigurazione, soglia_guasto_sup, 200);
KADO_AT(TConfigurazione, ora_NTP, 202); KADO_AT(TConfigurazione, minuti_NTP, 203);
KADO_AT(TConfigurazione, fuso_orario, 204); KADO_AT(TConfigurazione, mese_inizio_ora_legale, 205);
KADO_AT(TConfigurazione, giorno_inizio_ora_legale, 206); KADO_AT(TConfigurazione, mese_fine_ora_legale, 207);
KADO_AT(TConfigurazione, giorno_fine_ora_legale, 208);
// Each table's offset is the previous one's plus capacity times element size: Aree 51160 + 32
// times 78 = 53656.
KADO_AT(TConfigurazione, Sensori, 212); KADO_AT(TConfigurazione, Uscite, 29908);
KADO_AT(TConfigurazione, Concentratori, 43736); KADO_AT(TConfigurazione, Terminali, 50904);
KADO_AT(TConfigurazione, Aree, 51160); KADO_AT(TConfigurazione, ProgrammiOrari, 53656);
KADO_AT(TConfigurazione, ProgrammiOrariTemporanei, 54424); KADO_AT(TConfigurazione, Ausiliari, 54936);
KADO_AT(TConfigurazione, Antimalore, 54958); KADO_AT(TConfigurazione, Riserva, 54986);
KADO_AT(TConfigurazione, TimerPLC, 55086); KADO_AT(TConfigurazione, Feste, 66350);
KADO_AT(TConfigurazione, Ferie, 66414); KADO_AT(TConfigurazione, Orologi, 66478);
KADO_AT(TConfigurazione, Password, 68016); KADO_AT(TConfigurazione, IstruzioniPLC, 68528);
KADO_AT(TConfigurazione, RegistriPLC, 72528); KADO_AT(TConfigurazione, Telefoni, 83024);
KADO_AT(TConfigurazione, GruppiTest, 83150); KADO_AT(TConfigurazione, Varchi, 83288);
KADO_AT(TConfigurazione, Utenti, 85464);
// Together, the size, trivial copyability and alignment 1 let the record be copied as raw bytes
// with exactly these offsets.
static_assert(sizeof(TConfigurazione) == DimensioneConfigurazione);
static_assert(std::is_trivially_copyable_v<TConfigurazione>);
static_assert(alignof(TConfigurazione) == 1);
#undef KADO_AT
