/*
 * Converts the older panel configuration layouts (".fc2", ".fc3", ".fc4" and an earlier ".fc5")
 * into the current TConfigurazione record, and can write the result to disk. Each old layout is
 * described as a packed struct whose size and field offsets are checked at compile time, so a
 * file's leading bytes can be read straight into it. ConvertiVecchio is the shared path for the
 * three oldest layouts: read the raw record, copy it field by field with ConvertiRecord, then
 * write it beside the old file under a ".fc5" name and point the global configuration name at it.
 * The earlier ".fc5" needs no field mapping: ConvertiFc5Precedente moves its bytes as two blocks
 * and rewrites the same file. Any field an old layout lacks keeps whatever value the caller had
 * already put in the record.
 */
#include "model/conversione.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

#include "model/file_configurazione.h"
#include "model/globali.h"
#include "model/password.h"

namespace fs = std::filesystem;

namespace {

// ---- The older layouts, byte for byte (little-endian, no padding) ----

struct TestataVecchia {
  // Header shared by all three old layouts, 104 bytes in all. The checked offsets show that a
  // Testo<N> takes N + 1 bytes: data_compilazione spans 8..32 and descrizione spans 33..103.
  U32 timbro;
  U32 versione_firmware;
  Testo<24> data_compilazione;
  Testo<70> descrizione;
};

// The ".fc4" system block starts right after the header at 104, with no leading gap. It is the
// only old layout with the two time-server addresses.
struct SistemaFc4 {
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
  uint8_t livello_protezione;
  Testo<16> chiave_crypto;
  uint8_t flags_sistema;
  uint8_t tipo_alieno;
  uint8_t connessione_alieno;
  uint8_t baud_rate;
  U16 offset_alieno;
  U16 numero_alieno;
  Gap<2> gap170;
  U32 frequenza_RTC;
  U16 max_corrente_CB;
  U16 max_sensori_esclusi;
  uint8_t max_segnalazioni_BB;
  uint8_t revisione_HW;
  U16 soglie[8];
  Gap<2> gap198;
};

// The ".fc3" system block opens with 4 unused bytes, which puts the MAC at 108. It has the
// external address and port of ".fc4" but no time servers, so every later field sits 4 bytes
// earlier than in ".fc4".
struct SistemaFc3 {
  Gap<4> gap104;
  U32 MAC_alto;
  U32 MAC_basso;
  U32 indirizzo_IP;
  U32 indirizzo_IP_esterno;
  U32 net_mask;
  U32 gateway;
  U16 porta_TCP;
  U16 porta_TCP_esterna;
  U16 indirizzo_fisico;
  U16 indirizzo_logico;
  uint8_t livello_protezione;
  Testo<16> chiave_crypto;
  uint8_t flags_sistema;
  uint8_t tipo_alieno;
  uint8_t connessione_alieno;
  uint8_t baud_rate;
  U16 offset_alieno;
  U16 numero_alieno;
  Gap<2> gap166;
  U32 frequenza_RTC;
  U16 max_corrente_CB;
  U16 max_sensori_esclusi;
  uint8_t max_segnalazioni_BB;
  uint8_t revisione_HW;
  U16 soglie[8];
  Gap<2> gap194;
};

// No router address, no router port, no time servers.
struct SistemaFc2 {
  // Unlike the other two layouts, no gap separates numero_alieno (158) from frequenza_RTC (160).
  // That and the missing fields shrink the block to 84 bytes.
  Gap<4> gap104;
  U32 MAC_alto;
  U32 MAC_basso;
  U32 indirizzo_IP;
  U32 net_mask;
  U32 gateway;
  U16 porta_TCP;
  U16 indirizzo_fisico;
  U16 indirizzo_logico;
  uint8_t livello_protezione;
  Testo<16> chiave_crypto;
  uint8_t flags_sistema;
  uint8_t tipo_alieno;
  uint8_t connessione_alieno;
  uint8_t baud_rate;
  U16 offset_alieno;
  U16 numero_alieno;
  U32 frequenza_RTC;
  U16 max_corrente_CB;
  U16 max_sensori_esclusi;
  uint8_t max_segnalazioni_BB;
  uint8_t revisione_HW;
  U16 soglie[8];
  Gap<2> gap186;
};

// A 58-byte sensor. The 512 of them start at 200 and end at 200 + 512 × 58 = 29896, which is where
// the outputs begin.
struct SensoreFc4 {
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
  uint8_t flags;
  Gap<1> gap57;
};

// ".fc3" and ".fc2": 56 bytes, no self-exclusion.
struct SensoreCorto {
  // Here tipo_RF follows gruppo_test directly at 49, and gap51 keeps numero_RF at 52. The 512
  // sensors take 28672 bytes.
  Testo<40> descrizione;
  uint8_t classe;
  uint8_t area;
  Gap<1> gap43;
  U16 integrazione;
  U16 rele_allarme;
  uint8_t gruppo_test;
  uint8_t tipo_RF;
  uint8_t area_telecomando_RF;
  Gap<1> gap51;
  U16 numero_RF;
  uint8_t flags;
  Gap<1> gap55;
};

// A 54-byte output, the same in every old layout. In ".fc4" the 256 outputs span 29896..43719.
struct UscitaVecchia {
  Testo<40> descrizione;
  uint8_t programma;
  uint8_t area;
  Gap<1> gap43;
  U16 uscita_fisica;
  U16 ritardo;
  U16 durata;
  uint8_t gruppo_test;
  uint8_t flags;
  uint8_t associate;
  Gap<1> gap53;
};

// A 112-byte concentrator. The five gap bytes after versione_SW place tensione at 104, which is
// the only field wider than two bytes.
struct ConcentratoreVecchio {
  uint8_t tipo;
  uint8_t flags;
  uint8_t ind_RF;
  uint8_t varco_1;
  uint8_t varco_2;
  Gap<1> gap5;
  U16 primosensore;
  Testo<40> descrizione;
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
  char revisione_HW;
  char versione_SW[2];
  Gap<5> gap99;
  F64 tensione;
};

// A 76-byte area. programma at 43 is followed by t_conf_disinserimento at 44 with no padding, and
// the sixteen words that follow it end at 75.
struct AreaVecchia {
  Testo<40> descrizione;
  uint8_t flags;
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

// One byte per hour: the ten-minute slots of the old firmware.
struct OrologioVecchio {
  // 24 bytes, copied hour by hour into the current clocks.
  uint8_t ore[24];
};

// A 62-byte gate. It has no area field, so the current record's aree is zeroed on conversion.
struct VarcoVecchio {
  Testo<40> descrizione;
  uint8_t programma;
  uint8_t flags;
  Gap<1> gap43;
  U16 t_serratura;
  U16 t_apertura;
  U16 uscita_entrata_1;
  U16 uscita_entrata_2;
  U16 uscita_uscita_1;
  U16 uscita_uscita_2;
  uint8_t lettore_entrata;
  uint8_t t_PIN_entrata;
  uint8_t tentativi_PIN_entrata;
  uint8_t lettore_uscita;
  uint8_t t_PIN_uscita;
  uint8_t tentativi_PIN_uscita;
};

// A 72-byte user. The PIN's 9 bytes span 58..66, and varchi is an unaligned 32-bit word at 68.
struct UtenteVecchio {
  Testo<40> descrizione;
  Testo<16> tessera;
  Testo<8> PIN;  // plain text
  uint8_t programma;
  U32 varchi;
};

// From the concentrators on, the three old layouts are the same.
struct CodaVecchia {
  // Only the starting offset of this tail differs between layouts: 43720 in ".fc4", 42696 in
  // ".fc3" and 42688 in ".fc2". The gap_ fields keep the later tables at the offsets the old files
  // use.
  ConcentratoreVecchio Concentratori[64];
  TTerminale Terminali[8];
  AreaVecchia Aree[32];
  TProgrammaOrario ProgrammiOrari[32];
  TProgrammaOrarioTemporaneo ProgrammiOrariTemporanei[32];
  TAusiliari Ausiliari;
  TTimerPLC TimerPLC[256];
  TFesta Feste[32];
  TFerie Ferie[16];
  OrologioVecchio Orologi[32];
  Gap<2> gap_password;
  TPassword Password[16];  // ".fc4": scrambled codes; ".fc3", ".fc2": plain codes
  TIstruzionePLC IstruzioniPLC[1000];
  TRegistroPLC RegistriPLC[256];
  TTelefono Telefoni[7];
  TGruppoTest GruppiTest[3];
  Gap<1> gap_varchi;
  VarcoVecchio Varchi[32];
  Gap<2> gap_utenti;
  // Utenti is the last member and alignment is 1, so the whole record ends at 84296 + 6000 × 72 =
  // 516296 bytes in ".fc4".
  UtenteVecchio Utenti[6000];
};

// The ".fc4" record has no gap before the concentrators, unlike the other two.
struct RecordFc4 {
  TestataVecchia testata;
  SistemaFc4 sistema;
  SensoreFc4 Sensori[512];
  UscitaVecchia Uscite[256];
  CodaVecchia coda;
};

struct RecordFc3 {
  TestataVecchia testata;
  SistemaFc3 sistema;
  SensoreCorto Sensori[512];
  UscitaVecchia Uscite[256];
  // These 4 bytes take the concentrators from 28868 + 13824 = 42692 up to 42696.
  Gap<4> gap_concentratori;
  CodaVecchia coda;
};

struct RecordFc2 {
  TestataVecchia testata;
  SistemaFc2 sistema;
  SensoreCorto Sensori[512];
  UscitaVecchia Uscite[256];
  // The outputs end at 28860 + 13824 = 42684, and these 4 bytes move the tail to 42688.
  Gap<4> gap_concentratori;
  CodaVecchia coda;
};

// ---- Layout checks, against the offsets of the old files ----
#define KADO_AT(T, campo, off) static_assert(offsetof(T, campo) == (off), #T "." #campo)

// Each KADO_AT check stops the build if a field moves away from the byte offset the old files use.
// The nested names, such as sistema.MAC_alto, check the block's position inside the whole record
// as well as the field's position inside the block.
static_assert(sizeof(TestataVecchia) == 104);
KADO_AT(TestataVecchia, versione_firmware, 4); KADO_AT(TestataVecchia, data_compilazione, 8);
KADO_AT(TestataVecchia, descrizione, 33);

static_assert(sizeof(SistemaFc4) == 96);  // 104..199
KADO_AT(RecordFc4, sistema.MAC_alto, 104); KADO_AT(RecordFc4, sistema.MAC_basso, 108);
KADO_AT(RecordFc4, sistema.indirizzo_IP, 112); KADO_AT(RecordFc4, sistema.indirizzo_IP_esterno, 116);
KADO_AT(RecordFc4, sistema.net_mask, 120); KADO_AT(RecordFc4, sistema.gateway, 124);
KADO_AT(RecordFc4, sistema.indirizzo_SNTP_1, 128); KADO_AT(RecordFc4, sistema.indirizzo_SNTP_2, 132);
KADO_AT(RecordFc4, sistema.porta_TCP, 136); KADO_AT(RecordFc4, sistema.porta_TCP_esterna, 138);
KADO_AT(RecordFc4, sistema.indirizzo_fisico, 140); KADO_AT(RecordFc4, sistema.indirizzo_logico, 142);
KADO_AT(RecordFc4, sistema.livello_protezione, 144); KADO_AT(RecordFc4, sistema.chiave_crypto, 145);
KADO_AT(RecordFc4, sistema.flags_sistema, 162); KADO_AT(RecordFc4, sistema.tipo_alieno, 163);
KADO_AT(RecordFc4, sistema.connessione_alieno, 164); KADO_AT(RecordFc4, sistema.baud_rate, 165);
KADO_AT(RecordFc4, sistema.offset_alieno, 166); KADO_AT(RecordFc4, sistema.numero_alieno, 168);
KADO_AT(RecordFc4, sistema.frequenza_RTC, 172); KADO_AT(RecordFc4, sistema.max_corrente_CB, 176);
KADO_AT(RecordFc4, sistema.max_sensori_esclusi, 178); KADO_AT(RecordFc4, sistema.max_segnalazioni_BB, 180);
KADO_AT(RecordFc4, sistema.revisione_HW, 181); KADO_AT(RecordFc4, sistema.soglie, 182);

static_assert(sizeof(SistemaFc3) == 92);  // 104..195
KADO_AT(RecordFc3, sistema.MAC_alto, 108); KADO_AT(RecordFc3, sistema.MAC_basso, 112);
KADO_AT(RecordFc3, sistema.indirizzo_IP, 116); KADO_AT(RecordFc3, sistema.indirizzo_IP_esterno, 120);
KADO_AT(RecordFc3, sistema.net_mask, 124); KADO_AT(RecordFc3, sistema.gateway, 128);
KADO_AT(RecordFc3, sistema.porta_TCP, 132); KADO_AT(RecordFc3, sistema.porta_TCP_esterna, 134);
KADO_AT(RecordFc3, sistema.indirizzo_fisico, 136); KADO_AT(RecordFc3, sistema.indirizzo_logico, 138);
KADO_AT(RecordFc3, sistema.livello_protezione, 140); KADO_AT(RecordFc3, sistema.chiave_crypto, 141);
KADO_AT(RecordFc3, sistema.flags_sistema, 158); KADO_AT(RecordFc3, sistema.tipo_alieno, 159);
KADO_AT(RecordFc3, sistema.connessione_alieno, 160); KADO_AT(RecordFc3, sistema.baud_rate, 161);
KADO_AT(RecordFc3, sistema.offset_alieno, 162); KADO_AT(RecordFc3, sistema.numero_alieno, 164);
KADO_AT(RecordFc3, sistema.frequenza_RTC, 168); KADO_AT(RecordFc3, sistema.max_corrente_CB, 172);
KADO_AT(RecordFc3, sistema.max_sensori_esclusi, 174); KADO_AT(RecordFc3, sistema.max_segnalazioni_BB, 176);
KADO_AT(RecordFc3, sistema.revisione_HW, 177); KADO_AT(RecordFc3, sistema.soglie, 178);

static_assert(sizeof(SistemaFc2) == 84);  // 104..187
KADO_AT(RecordFc2, sistema.MAC_alto, 108); KADO_AT(RecordFc2, sistema.MAC_basso, 112);
KADO_AT(RecordFc2, sistema.indirizzo_IP, 116); KADO_AT(RecordFc2, sistema.net_mask, 120);
KADO_AT(RecordFc2, sistema.gateway, 124); KADO_AT(RecordFc2, sistema.porta_TCP, 128);
KADO_AT(RecordFc2, sistema.indirizzo_fisico, 130); KADO_AT(RecordFc2, sistema.indirizzo_logico, 132);
KADO_AT(RecordFc2, sistema.livello_protezione, 134); KADO_AT(RecordFc2, sistema.chiave_crypto, 135);
KADO_AT(RecordFc2, sistema.flags_sistema, 152); KADO_AT(RecordFc2, sistema.tipo_alieno, 153);
KADO_AT(RecordFc2, sistema.connessione_alieno, 154); KADO_AT(RecordFc2, sistema.baud_rate, 155);
KADO_AT(RecordFc2, sistema.offset_alieno, 156); KADO_AT(RecordFc2, sistema.numero_alieno, 158);
KADO_AT(RecordFc2, sistema.frequenza_RTC, 160); KADO_AT(RecordFc2, sistema.max_corrente_CB, 164);
KADO_AT(RecordFc2, sistema.max_sensori_esclusi, 166); KADO_AT(RecordFc2, sistema.max_segnalazioni_BB, 168);
KADO_AT(RecordFc2, sistema.revisione_HW, 169); KADO_AT(RecordFc2, sistema.soglie, 170);

static_assert(sizeof(SensoreFc4) == 58);
KADO_AT(SensoreFc4, classe, 41); KADO_AT(SensoreFc4, area, 42); KADO_AT(SensoreFc4, integrazione, 44);
KADO_AT(SensoreFc4, rele_allarme, 46); KADO_AT(SensoreFc4, gruppo_test, 48); KADO_AT(SensoreFc4, num_autoesclusione, 49);
KADO_AT(SensoreFc4, tempo_autoesclusione, 50); KADO_AT(SensoreFc4, tipo_RF, 52);
KADO_AT(SensoreFc4, area_telecomando_RF, 53); KADO_AT(SensoreFc4, numero_RF, 54); KADO_AT(SensoreFc4, flags, 56);
static_assert(sizeof(SensoreCorto) == 56);
KADO_AT(SensoreCorto, classe, 41); KADO_AT(SensoreCorto, area, 42); KADO_AT(SensoreCorto, integrazione, 44);
KADO_AT(SensoreCorto, rele_allarme, 46); KADO_AT(SensoreCorto, gruppo_test, 48); KADO_AT(SensoreCorto, tipo_RF, 49);
KADO_AT(SensoreCorto, area_telecomando_RF, 50); KADO_AT(SensoreCorto, numero_RF, 52); KADO_AT(SensoreCorto, flags, 54);
static_assert(sizeof(UscitaVecchia) == 54);
KADO_AT(UscitaVecchia, programma, 41); KADO_AT(UscitaVecchia, area, 42); KADO_AT(UscitaVecchia, uscita_fisica, 44);
KADO_AT(UscitaVecchia, ritardo, 46); KADO_AT(UscitaVecchia, durata, 48); KADO_AT(UscitaVecchia, gruppo_test, 50);
KADO_AT(UscitaVecchia, flags, 51); KADO_AT(UscitaVecchia, associate, 52);
static_assert(sizeof(ConcentratoreVecchio) == 112);
KADO_AT(ConcentratoreVecchio, flags, 1); KADO_AT(ConcentratoreVecchio, ind_RF, 2);
KADO_AT(ConcentratoreVecchio, varco_1, 3); KADO_AT(ConcentratoreVecchio, varco_2, 4);
KADO_AT(ConcentratoreVecchio, primosensore, 6); KADO_AT(ConcentratoreVecchio, descrizione, 8);
KADO_AT(ConcentratoreVecchio, soglia_corto, 50); KADO_AT(ConcentratoreVecchio, soglia_guasto_sup, 64);
KADO_AT(ConcentratoreVecchio, testo_dispositivo, 66); KADO_AT(ConcentratoreVecchio, data_compilazione, 75);
KADO_AT(ConcentratoreVecchio, revisione_HW, 96); KADO_AT(ConcentratoreVecchio, versione_SW, 97);
KADO_AT(ConcentratoreVecchio, tensione, 104);
static_assert(sizeof(AreaVecchia) == 76);
KADO_AT(AreaVecchia, flags, 41); KADO_AT(AreaVecchia, terminali, 42); KADO_AT(AreaVecchia, programma, 43);
KADO_AT(AreaVecchia, t_conf_disinserimento, 44); KADO_AT(AreaVecchia, uscita_ritardo_uscita, 74);
static_assert(sizeof(OrologioVecchio) == 24);
static_assert(sizeof(VarcoVecchio) == 62);
KADO_AT(VarcoVecchio, programma, 41); KADO_AT(VarcoVecchio, flags, 42); KADO_AT(VarcoVecchio, t_serratura, 44);
KADO_AT(VarcoVecchio, uscita_uscita_2, 54); KADO_AT(VarcoVecchio, lettore_entrata, 56);
KADO_AT(VarcoVecchio, tentativi_PIN_uscita, 61);
static_assert(sizeof(UtenteVecchio) == 72);
KADO_AT(UtenteVecchio, tessera, 41); KADO_AT(UtenteVecchio, PIN, 58); KADO_AT(UtenteVecchio, programma, 67);
KADO_AT(UtenteVecchio, varchi, 68);

// These record-level offsets tie each table to the old file. The final size assert then makes sure
// that exactly sizeof(R) bytes are read by ConvertiVecchio.
KADO_AT(RecordFc4, Sensori, 200); KADO_AT(RecordFc4, Uscite, 29896); KADO_AT(RecordFc4, coda.Concentratori, 43720);
KADO_AT(RecordFc4, coda.Terminali, 50888); KADO_AT(RecordFc4, coda.Aree, 51144);
KADO_AT(RecordFc4, coda.ProgrammiOrari, 53576); KADO_AT(RecordFc4, coda.ProgrammiOrariTemporanei, 54344);
KADO_AT(RecordFc4, coda.Ausiliari, 54856); KADO_AT(RecordFc4, coda.TimerPLC, 54878);
KADO_AT(RecordFc4, coda.Feste, 66142); KADO_AT(RecordFc4, coda.Ferie, 66206); KADO_AT(RecordFc4, coda.Orologi, 66270);
KADO_AT(RecordFc4, coda.Password, 67040); KADO_AT(RecordFc4, coda.IstruzioniPLC, 67552);
KADO_AT(RecordFc4, coda.RegistriPLC, 71552); KADO_AT(RecordFc4, coda.Telefoni, 82048);
KADO_AT(RecordFc4, coda.GruppiTest, 82174); KADO_AT(RecordFc4, coda.Varchi, 82310);
KADO_AT(RecordFc4, coda.Utenti, 84296);
static_assert(sizeof(RecordFc4) == DimensioneFc4);

KADO_AT(RecordFc3, Sensori, 196); KADO_AT(RecordFc3, Uscite, 28868); KADO_AT(RecordFc3, coda.Concentratori, 42696);
KADO_AT(RecordFc3, coda.Terminali, 49864); KADO_AT(RecordFc3, coda.Aree, 50120);
KADO_AT(RecordFc3, coda.ProgrammiOrari, 52552); KADO_AT(RecordFc3, coda.ProgrammiOrariTemporanei, 53320);
KADO_AT(RecordFc3, coda.Ausiliari, 53832); KADO_AT(RecordFc3, coda.TimerPLC, 53854);
KADO_AT(RecordFc3, coda.Feste, 65118); KADO_AT(RecordFc3, coda.Ferie, 65182); KADO_AT(RecordFc3, coda.Orologi, 65246);
KADO_AT(RecordFc3, coda.Password, 66016); KADO_AT(RecordFc3, coda.IstruzioniPLC, 66528);
KADO_AT(RecordFc3, coda.RegistriPLC, 70528); KADO_AT(RecordFc3, coda.Telefoni, 81024);
KADO_AT(RecordFc3, coda.GruppiTest, 81150); KADO_AT(RecordFc3, coda.Varchi, 81286);
KADO_AT(RecordFc3, coda.Utenti, 83272);
static_assert(sizeof(RecordFc3) == DimensioneFc3);

KADO_AT(RecordFc2, Sensori, 188); KADO_AT(RecordFc2, Uscite, 28860); KADO_AT(RecordFc2, coda.Concentratori, 42688);
KADO_AT(RecordFc2, coda.Terminali, 49856); KADO_AT(RecordFc2, coda.Aree, 50112);
KADO_AT(RecordFc2, coda.ProgrammiOrari, 52544); KADO_AT(RecordFc2, coda.ProgrammiOrariTemporanei, 53312);
KADO_AT(RecordFc2, coda.Ausiliari, 53824); KADO_AT(RecordFc2, coda.TimerPLC, 53846);
KADO_AT(RecordFc2, coda.Feste, 65110); KADO_AT(RecordFc2, coda.Ferie, 65174); KADO_AT(RecordFc2, coda.Orologi, 65238);
KADO_AT(RecordFc2, coda.Password, 66008); KADO_AT(RecordFc2, coda.IstruzioniPLC, 66520);
KADO_AT(RecordFc2, coda.RegistriPLC, 70520); KADO_AT(RecordFc2, coda.Telefoni, 81016);
KADO_AT(RecordFc2, coda.GruppiTest, 81142); KADO_AT(RecordFc2, coda.Varchi, 81278);
KADO_AT(RecordFc2, coda.Utenti, 83264);
static_assert(sizeof(RecordFc2) == DimensioneFc2);

// The previous ".fc5" is the current record without the man-down block and the
// reserve words: everything from the PLC timers on lies 128 bytes earlier.
inline constexpr std::size_t InizioAntimalore = offsetof(TConfigurazione, Antimalore);
// The man-down block and the reserve words sit between the auxiliary outputs and the PLC timers,
// so their combined size is the shift. Bytes before InizioAntimalore are at the same place in both
// ".fc5" layouts, and bytes after it move 128 bytes further on.
inline constexpr std::size_t SpostamentoFc5 = offsetof(TConfigurazione, TimerPLC) - InizioAntimalore;
static_assert(InizioAntimalore == 54958);
static_assert(SpostamentoFc5 == 128);
// A previous-layout ".fc5" is therefore exactly 128 bytes shorter than a current one.
static_assert(DimensioneConfigurazione - SpostamentoFc5 == DimensioneFc5Precedente);
#undef KADO_AT

// The file bytes are copied straight into these records, which requires trivially copyable types.
static_assert(std::is_trivially_copyable_v<RecordFc2> && std::is_trivially_copyable_v<RecordFc3> &&
              std::is_trivially_copyable_v<RecordFc4>);
// An alignment of 1 means the compiler inserts no padding, which every offset check above depends
// on.
static_assert(alignof(RecordFc2) == 1 && alignof(RecordFc3) == 1 && alignof(RecordFc4) == 1);

// ---- Field conversions ----

// A text copied with the bytes behind its length; a damaged length is cut to
// the capacity.
template <std::size_t N>
void CopiaTesto(Testo<N>& dst, const Testo<N>& src) {
  // The whole object is copied, including any bytes past the length. Only the length is checked: a
  // damaged length byte of 200 in a Testo<40> becomes 40.
  dst = src;
  if (dst.lunghezza > N) dst.lunghezza = static_cast<uint8_t>(N);
}

// Bulk copy for tables whose old and new element types are the same. N is deduced from the source
// array and must match the destination's N, and the static_assert rejects any element type that
// differs. It fills dst.elementi from its first element.
template <class T, std::size_t N, class S>
void CopiaTabella(Tabella<T, N>& dst, const S (&src)[N]) {
  static_assert(std::is_same_v<T, S>);
  std::memcpy(static_cast<void*>(dst.elementi), src, sizeof(T) * N);
}

// S is one of the three old system blocks. The requires checks copy a field only when S has it, so
// ".fc2" leaves the external address, the external port and the time servers as they were in r,
// and ".fc3" leaves the time servers.
template <class S>
void ConvertiSistema(const S& s, TConfigurazione& r) {
  r.MAC_alto = s.MAC_alto;
  r.MAC_basso = s.MAC_basso;
  r.indirizzo_IP = s.indirizzo_IP;
  if constexpr (requires { s.indirizzo_IP_esterno; }) r.indirizzo_IP_esterno = s.indirizzo_IP_esterno;
  r.net_mask = s.net_mask;
  r.gateway = s.gateway;
  if constexpr (requires { s.indirizzo_SNTP_1; }) {
    r.indirizzo_SNTP_1 = s.indirizzo_SNTP_1;
    r.indirizzo_SNTP_2 = s.indirizzo_SNTP_2;
  }
  r.porta_TCP = s.porta_TCP;
  if constexpr (requires { s.porta_TCP_esterna; }) r.porta_TCP_esterna = s.porta_TCP_esterna;
  r.indirizzo_fisico = s.indirizzo_fisico;
  r.indirizzo_logico = s.indirizzo_logico;
  r.livello_protezione = s.livello_protezione;
  CopiaTesto(r.chiave_crypto, s.chiave_crypto);
  // Old panels had no automatic daylight saving: it is switched on (bit 3).
  r.flags_sistema = static_cast<uint16_t>(s.flags_sistema | 8);
  r.tipo_alieno = s.tipo_alieno;
  r.connessione_alieno = s.connessione_alieno;
  // Only the foreign system's baud rate existed; the terminal line's is new.
  r.baud_rate = static_cast<uint8_t>(s.baud_rate & 0x0F);
  r.offset_alieno = s.offset_alieno;
  r.numero_alieno = s.numero_alieno;
  r.frequenza_RTC = s.frequenza_RTC;
  r.max_corrente_CB = s.max_corrente_CB;
  r.max_sensori_esclusi = s.max_sensori_esclusi;
  r.max_segnalazioni_BB = s.max_segnalazioni_BB;
  r.revisione_HW = s.revisione_HW;
  // The eight old thresholds map in order: short circuit, cut, rest low and high, alarm low and
  // high, fault low and high.
  r.soglia_corto = s.soglie[0];
  r.soglia_taglio = s.soglie[1];
  r.soglia_riposo_inf = s.soglie[2];
  r.soglia_riposo_sup = s.soglie[3];
  r.soglia_allarme_inf = s.soglie[4];
  r.soglia_allarme_sup = s.soglie[5];
  r.soglia_guasto_inf = s.soglie[6];
  r.soglia_guasto_sup = s.soglie[7];
  // No time server schedule, time zone or daylight-saving dates in the old layouts.
  r.ora_NTP = 0;
  r.minuti_NTP = 0;
  r.fuso_orario = 0;
  r.mese_inizio_ora_legale = 0;
  r.giorno_inizio_ora_legale = 0;
  r.mese_fine_ora_legale = 0;
  r.giorno_fine_ora_legale = 0;
}

// S is SensoreFc4 or SensoreCorto. Only ".fc4" sensors carry self-exclusion, and the short layout
// sets both self-exclusion fields to zero instead of leaving the caller's values.
template <class S>
void ConvertiSensore(const S& v, TSensore& s) {
  CopiaTesto(s.descrizione, v.descrizione);
  s.classe = v.classe;
  s.area = v.area;
  s.integrazione = v.integrazione;
  s.rele_allarme = v.rele_allarme;
  s.gruppo_test = v.gruppo_test;
  if constexpr (requires { v.num_autoesclusione; }) {
    s.num_autoesclusione = v.num_autoesclusione;
    s.tempo_autoesclusione = v.tempo_autoesclusione;
  } else {
    s.num_autoesclusione = 0;
    s.tempo_autoesclusione = 0;
  }
  s.tipo_RF = v.tipo_RF;
  s.area_telecomando_RF = v.area_telecomando_RF;
  s.numero_RF = v.numero_RF;
  s.flags = v.flags;
}

// A one-to-one copy. Only the description goes through CopiaTesto, so its length is clamped.
void ConvertiUscita(const UscitaVecchia& v, TUscita& u) {
  CopiaTesto(u.descrizione, v.descrizione);
  u.programma = v.programma;
  u.area = v.area;
  u.uscita_fisica = v.uscita_fisica;
  u.ritardo = v.ritardo;
  u.durata = v.durata;
  u.gruppo_test = v.gruppo_test;
  u.flags = v.flags;
  u.associate = v.associate;
}

// Both text fields and the description are clamped by CopiaTesto. revisione_HW and versione_SW are
// copied as raw characters.
void ConvertiConcentratore(const ConcentratoreVecchio& v, TConcentratore& c) {
  c.tipo = v.tipo;
  c.flags = v.flags;
  c.ind_RF = v.ind_RF;
  c.varco_1 = v.varco_1;
  c.varco_2 = v.varco_2;
  c.primosensore = v.primosensore;
  CopiaTesto(c.descrizione, v.descrizione);
  c.soglia_corto = v.soglia_corto;
  c.soglia_taglio = v.soglia_taglio;
  c.soglia_riposo_inf = v.soglia_riposo_inf;
  c.soglia_riposo_sup = v.soglia_riposo_sup;
  c.soglia_allarme_inf = v.soglia_allarme_inf;
  c.soglia_allarme_sup = v.soglia_allarme_sup;
  c.soglia_guasto_inf = v.soglia_guasto_inf;
  c.soglia_guasto_sup = v.soglia_guasto_sup;
  CopiaTesto(c.testo_dispositivo, v.testo_dispositivo);
  CopiaTesto(c.data_compilazione, v.data_compilazione);
  c.revisione_HW = v.revisione_HW;
  c.versione_SW[0] = v.versione_SW[0];
  c.versione_SW[1] = v.versione_SW[1];
  c.tensione = v.tensione;
}

void ConvertiArea(const AreaVecchia& v, TArea& a) {
  CopiaTesto(a.descrizione, v.descrizione);
  a.flags = v.flags;
  a.terminali = v.terminali;
  a.programma = v.programma;
  a.t_conf_disinserimento = v.t_conf_disinserimento;
  a.telecomando = v.telecomando;
  a.tipo_telecomando = v.tipo_telecomando;
  a.uscita_allarme_1 = v.uscita_allarme_1;
  a.uscita_allarme_2 = v.uscita_allarme_2;
  a.uscita_pronto = v.uscita_pronto;
  a.uscita_preavviso = v.uscita_preavviso;
  a.t_preavviso = v.t_preavviso;
  a.disinseritore = v.disinseritore;
  a.funzione_disinseritore = v.funzione_disinseritore;
  a.t_disinserimento = v.t_disinserimento;
  a.uscita_disinserimento = v.uscita_disinserimento;
  a.ritardo_ingresso = v.ritardo_ingresso;
  a.ritardo_uscita = v.ritardo_uscita;
  a.uscita_ritardo_ingresso = v.uscita_ritardo_ingresso;
  a.uscita_ritardo_uscita = v.uscita_ritardo_uscita;
}

// Old gates have no area mask, so aree is cleared rather than left at the caller's value.
void ConvertiVarco(const VarcoVecchio& v, TVarco& g) {
  CopiaTesto(g.descrizione, v.descrizione);
  g.programma = v.programma;
  g.flags = v.flags;
  g.t_serratura = v.t_serratura;
  g.t_apertura = v.t_apertura;
  g.uscita_entrata_1 = v.uscita_entrata_1;
  g.uscita_entrata_2 = v.uscita_entrata_2;
  g.uscita_uscita_1 = v.uscita_uscita_1;
  g.uscita_uscita_2 = v.uscita_uscita_2;
  g.lettore_entrata = v.lettore_entrata;
  g.t_PIN_entrata = v.t_PIN_entrata;
  g.tentativi_PIN_entrata = v.tentativi_PIN_entrata;
  g.lettore_uscita = v.lettore_uscita;
  g.t_PIN_uscita = v.t_PIN_uscita;
  g.tentativi_PIN_uscita = v.tentativi_PIN_uscita;
  g.aree = 0;
}

// numero is the user's slot, 1..6000, and it is passed to CodificaPassword. The same PIN in two
// slots can therefore be stored differently.
void ConvertiUtente(const UtenteVecchio& v, TUtente& u, int numero) {
  CopiaTesto(u.descrizione, v.descrizione);
  CopiaTesto(u.tessera, v.tessera);
  // Old files hold the PIN in clear; "0" meant no PIN.
  const std::string pin = v.PIN.str();
  if (pin.empty() || pin == "0")
    u.PIN = "";
  else
    u.PIN = CodificaPassword(pin, numero);
  u.programma = v.programma;
  u.varchi = v.varchi;
}

// R is one of the three old records. codiciCodificati tells whether the password codes are already
// scrambled. versioneSuUnByte keeps only the low byte of the firmware version.
template <class R>
void ConvertiRecord(const R& v, TConfigurazione& r, bool codiciCodificati, bool versioneSuUnByte) {
  // The stamp is always the current one, whatever the old file held, so the result reads as a
  // current record.
  r.timbro = TimbroFc5;
  uint32_t versione = v.testata.versione_firmware;
  // With versioneSuUnByte set, a stored 0x00000312 becomes 0x12. Otherwise the full 32-bit value
  // is kept.
  r.versione_firmware = versioneSuUnByte ? (versione & 0xFF) : versione;
  CopiaTesto(r.data_compilazione, v.testata.data_compilazione);
  CopiaTesto(r.descrizione, v.testata.descrizione);
  ConvertiSistema(v.sistema, r);

  // The old arrays are indexed from 0 and the current tables from 1, so old element n − 1 goes to
  // current entry n.
  for (std::size_t n = 1; n <= 512; ++n) ConvertiSensore(v.Sensori[n - 1], r.Sensori[n]);
  for (std::size_t n = 1; n <= 256; ++n) ConvertiUscita(v.Uscite[n - 1], r.Uscite[n]);

  const CodaVecchia& c = v.coda;
  for (std::size_t n = 1; n <= 64; ++n) ConvertiConcentratore(c.Concentratori[n - 1], r.Concentratori[n]);
  // These tables have the same element type in old and new layouts, so CopiaTabella moves them in
  // one memcpy.
  CopiaTabella(r.Terminali, c.Terminali);
  for (std::size_t n = 1; n <= 32; ++n) ConvertiArea(c.Aree[n - 1], r.Aree[n]);
  CopiaTabella(r.ProgrammiOrari, c.ProgrammiOrari);
  CopiaTabella(r.ProgrammiOrariTemporanei, c.ProgrammiOrariTemporanei);
  r.Ausiliari = c.Ausiliari;
  CopiaTabella(r.TimerPLC, c.TimerPLC);
  CopiaTabella(r.Feste, c.Feste);
  CopiaTabella(r.Ferie, c.Ferie);
  // The clocks are copied byte by byte into each entry's ore, because the old element type differs
  // from the current one.
  for (std::size_t n = 1; n <= 32; ++n)
    for (std::size_t h = 0; h < 24; ++h) r.Orologi[n].ore[h] = c.Orologi[n - 1].ore[h];

  // ".fc4" codes are already scrambled and are copied with a length clamp. Plain ".fc3" and ".fc2"
  // codes are encoded with their slot number 1..16 as the second argument, as users are.
  for (std::size_t n = 1; n <= 16; ++n) {
    const TPassword& vp = c.Password[n - 1];
    TPassword& p = r.Password[n];
    if (codiciCodificati)
      CopiaTesto(p.codice, vp.codice);
    else
      p.codice = CodificaPassword(vp.codice.str(), static_cast<int>(n));
    CopiaTesto(p.descrizione, vp.descrizione);
    p.livello = vp.livello;
    p.aree = vp.aree;
  }

  CopiaTabella(r.IstruzioniPLC, c.IstruzioniPLC);
  CopiaTabella(r.RegistriPLC, c.RegistriPLC);
  CopiaTabella(r.Telefoni, c.Telefoni);
  CopiaTabella(r.GruppiTest, c.GruppiTest);
  for (std::size_t n = 1; n <= 32; ++n) ConvertiVarco(c.Varchi[n - 1], r.Varchi[n]);
  for (std::size_t n = 1; n <= 6000; ++n) ConvertiUtente(c.Utenti[n - 1], r.Utenti[n], static_cast<int>(n));
}

// Replaces nomeFile with the converted record, keeping an existing file
// under a free name ending in `suffisso`; on failure the copy is given up
// again.
bool ScriviConvertito(const std::string& nomeFile, const TConfigurazione& record, std::string* conservato,
                      std::string_view suffisso) {
  // ConservaFileEsistente fills copia with the name it kept the old file under. Only a non-empty
  // name is treated as a copy to remove on failure.
  std::string copia;
  if (!ConservaFileEsistente(nomeFile, copia, suffisso)) return false;
  if (!ScriviFileAtomico(nomeFile, &record, sizeof record)) {
    // The file is still in place: the copy is not needed.
    std::error_code ec;
    // The error_code overload of fs::remove does not throw, so a failed clean-up still ends in a
    // plain false.
    if (!copia.empty()) fs::remove(copia, ec);
    return false;
  }
  // conservato is optional and receives the kept copy's name, which may be empty.
  if (conservato) *conservato = copia;
  return true;
}

template <class R>
bool ConvertiVecchio(const std::string& nomeFile, TConfigurazione& record, bool codiciCodificati,
                     bool versioneSuUnByte, bool scrivi, std::string* conservato) {
  // The record is left uninitialised, because LeggiInizioFile overwrites all sizeof(R) bytes. An
  // ".fc4" record is 516296 bytes, which is why it is on the heap.
  auto vecchio = std::make_unique_for_overwrite<R>();
  if (!LeggiInizioFile(nomeFile, vecchio.get(), sizeof(R))) return false;
  // The record is filled before any writing happens, so it holds the converted data even when
  // scrivi is false.
  ConvertiRecord(*vecchio, record, codiciCodificati, versioneSuUnByte);
  if (!scrivi) return true;
  const std::string nuovo = NomeFileConvertito(nomeFile);
  // Opening the same old file again gives the same bytes: a file that holds
  // them already is left as it is, and no copy of it piles up.
  std::vector<uint8_t> esistente;
  // A missing or unreadable file, a size mismatch or any differing byte all count as different. In
  // each of those cases the file is written again through ScriviConvertito.
  const bool uguale = LeggiFileIntero(nuovo, esistente, sizeof record) && esistente.size() == sizeof record &&
                      std::memcmp(esistente.data(), &record, sizeof record) == 0;
  if (uguale) {
    if (conservato) conservato->clear();
  } else if (!ScriviConvertito(nuovo, record, conservato, SuffissoConvertitoPrecedente)) {
    return false;
  }
  // This runs both when the file was left untouched and when it was written, so from here on the
  // program works with the ".fc5" file and not the old one.
  G().NomeFileConfigurazione = nuovo;
  return true;
}

}  // namespace

// Only the file name of the input is kept, with its extension changed to ".fc5". It is placed in
// CartellaConfigurazioni, or left as a bare relative name when that folder is empty: with no
// folder, "x/impianto.fc3" gives "impianto.fc5".
std::string NomeFileConvertito(const std::string& nomeFile) {
  fs::path nome = fs::path(nomeFile).filename();
  nome.replace_extension(".fc5");
  if (G().CartellaConfigurazioni.empty()) return nome.string();
  return (fs::path(G().CartellaConfigurazioni) / nome).string();
}

// ".fc2" and ".fc3" store plain password codes and a full 32-bit firmware version.
bool ConvertiFc2(const std::string& nomeFile, TConfigurazione& record, bool scrivi, std::string* conservato) {
  return ConvertiVecchio<RecordFc2>(nomeFile, record, false, false, scrivi, conservato);
}

bool ConvertiFc3(const std::string& nomeFile, TConfigurazione& record, bool scrivi, std::string* conservato) {
  return ConvertiVecchio<RecordFc3>(nomeFile, record, false, false, scrivi, conservato);
}

// ".fc4" is the only old layout with scrambled codes and a one-byte version.
bool ConvertiFc4(const std::string& nomeFile, TConfigurazione& record, bool scrivi, std::string* conservato) {
  return ConvertiVecchio<RecordFc4>(nomeFile, record, true, true, scrivi, conservato);
}

// Unlike the other converters, this one writes over the input file itself, makes no equality check
// and leaves G().NomeFileConfigurazione as it is.
bool ConvertiFc5Precedente(const std::string& nomeFile, TConfigurazione& record, bool scrivi,
                           std::string* conservato) {
  // Only files shorter than a current record end up here; anything far
  // larger is not a configuration.
  std::vector<uint8_t> originale;
  if (!LeggiFileIntero(nomeFile, originale, 16u * DimensioneConfigurazione)) return false;
  // Too short a file fails, but a longer one is accepted and the bytes past
  // DimensioneFc5Precedente are ignored.
  if (originale.size() < DimensioneFc5Precedente) return false;

  // Header and system block up to the auxiliary outputs at their own offsets,
  // the rest 128 bytes further on; `timbro`, the man-down block and the
  // reserve words keep their new-panel values.
  uint8_t* r = reinterpret_cast<uint8_t*>(&record);
  // Starting at 4 skips the four-byte timbro, which is set separately below.
  std::memcpy(r + 4, originale.data() + 4, InizioAntimalore - 4);
  // The second block ends at InizioAntimalore + 128 + (DimensioneFc5Precedente −
  // InizioAntimalore), which equals DimensioneConfigurazione, so it fills the record to its end.
  std::memcpy(r + InizioAntimalore + SpostamentoFc5, originale.data() + InizioAntimalore,
              DimensioneFc5Precedente - InizioAntimalore);
  record.timbro = TimbroFc5;

  if (!scrivi) return true;
  // The old content is kept, whole, under a name that no other file holds.
  return ScriviConvertito(nomeFile, record, conservato, SuffissoLayoutPrecedente);
}
