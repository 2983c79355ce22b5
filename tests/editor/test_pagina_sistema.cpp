// The system and date-time pages driven by their control names through the
// editor window: packed bytes, key field, address fields, flags, threshold
// panel, version visibility, time zone and the stores at the record offsets.

#include <gtest/gtest.h>

#include <cstring>

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QtTest/QTest>

#include "editor/core/calendario_editor.h"
#include "editor/core/regole_editor.h"
#include "editor/form_programmazione_plc.h"
#include "fixture_editor.h"
#include "main/orologio_finestre.h"
#include "main/tastiera.h"
#include "model/colori.h"
#include "model/default.h"

namespace {

const std::vector<FabbricaPagina> Pagine = {&CreaPaginaSistema, &CreaPaginaDataOra};

class PaginaSistemaTest : public EditorTest {
 protected:
  void TearDown() override {
    ImpostaFonteAnno(nullptr);
    EditorTest::TearDown();
  }
  // Opens a new-panel configuration of firmware `versione` on the system sheet.
  void Apri(uint32_t versione = 310, int tabella = 9) {
    Editor(Pagine);
    ASSERT_TRUE(finestra->ApriFileCentrale(ScriviCentrale(Dati("sistema.fc5"), versione, 2, "prova")));
    editor->MostraScheda(tabella);
    G().Console.AggiornaConsole = [this] { ++console; };
  }
  const uint8_t* Byte() const { return reinterpret_cast<const uint8_t*>(&G().Configurazione); }
  uint16_t Parola(std::size_t o) const { return static_cast<uint16_t>(Byte()[o] | (Byte()[o + 1] << 8)); }
  bool Mostrato(const char* nome) const { return !Trova<QWidget>(nome)->isHidden(); }
  void Tasto(QWidget* w, Qt::Key k, const QString& t) {
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, t);
    QApplication::sendEvent(w, &e);
  }
  void Lascia(const char* nome, const QString& testo) {
    auto* c = Trova<CampoVerificato>(nome);
    c->setText(testo);
    c->setModified(true);
    c->FineModifica();
  }
  int console = 0;
};

TEST_F(PaginaSistemaTest, CampiNumericiEByteImpaccatiAgliOffsetDelRecord) {
  Apri();
  struct Caso {
    const char* controllo;
    const char* testo;
    std::size_t offset;
    int dimensione;
    uint32_t atteso;
    bool console;
  };
  // Offsets of the system block (little-endian words).
  const Caso casi[] = {
      {"E_codice_indirizzo_fisico", "1234", 144, 2, 1234, true},
      {"E_codice_indirizzo_logico", "70000", 146, 2, 65535, true},
      {"E_porta_TCP", "502", 140, 2, 502, true},
      {"E_porta_TCP_est", "8080", 142, 2, 8080, true},
      {"E_codice_offset_alieno", "600", 170, 2, 512, false},
      {"E_codice_numero_alieno", "17", 172, 2, 17, false},
      {"E_max_sens_escl", "9999", 182, 2, 512, false},
      {"E_max_segn_BB", "11", 184, 1, 10, false},
      {"E_sistema_soglia_corto", "5000", 186, 2, 4095, false},
      {"E_sistema_soglia_taglio", "7", 188, 2, 7, false},
      {"E_sistema_soglia_rip_inf", "8", 190, 2, 8, false},
      {"E_sistema_soglia_rip_sup", "9", 192, 2, 9, false},
      {"E_sistema_soglia_all_inf", "10", 194, 2, 10, false},
      {"E_sistema_soglia_all_sup", "11", 196, 2, 11, false},
      {"E_sistema_soglia_gua_inf", "12", 198, 2, 12, false},
      {"E_sistema_soglia_gua_sup", "13", 200, 2, 13, false},
  };
  for (const Caso& c : casi) {
    console = 0;
    Trova<SpinEdit>(c.controllo)->Digita(QString::fromLatin1(c.testo));
    const uint32_t v = c.dimensione == 1 ? Byte()[c.offset] : Parola(c.offset);
    EXPECT_EQ(v, c.atteso) << c.controllo;
    EXPECT_EQ(console, c.console ? 1 : 0) << c.controllo;
  }
  // The read-only fields are not editable.
  for (const char* nome : {"E_MAC_address", "E_sistema_frequenza_RTC", "E_max_corr_cb", "E_rev_hw"})
    EXPECT_FALSE(Trova<QWidget>(nome)->isEnabled()) << nome;

  // Packed bytes: connessione_alieno at 167, baud_rate at 168.
  G().Configurazione.connessione_alieno = 10;  // Modbus 5, RS422
  Trova<ListaScelta>("E_codice_tipo_conn_aliena")->Scegli(1);
  EXPECT_EQ(Byte()[167], 11);
  Trova<SpinEdit>("E_codice_ind_modbus")->Digita("6");
  EXPECT_EQ(Byte()[167], 13);
  G().Configurazione.baud_rate = 0;
  Trova<ListaScelta>("E_baud_rate_tlk")->Scegli(2);
  Trova<ListaScelta>("E_codice_baud_rate_aliena")->Scegli(3);
  EXPECT_EQ(Byte()[168], 35);
  console = 0;
  Trova<ListaScelta>("E_codice_livello_protezione")->Scegli(2);
  EXPECT_EQ(Byte()[165], 2);
  EXPECT_EQ(console, 1);

  // The Modbus address only for foreign-system type 2.
  EXPECT_FALSE(Mostrato("E_codice_ind_modbus"));
  G().Configurazione.tipo_alieno = 2;
  editor->MostraElemento(9, 1);
  EXPECT_TRUE(Mostrato("E_codice_ind_modbus"));
  EXPECT_TRUE(Mostrato("L_modbus"));
  EXPECT_EQ(Trova<ListaScelta>("E_codice_tipo_alieno")->currentIndex(), -1);
  Trova<ListaScelta>("E_codice_tipo_alieno")->Scegli(1);
  EXPECT_EQ(Byte()[166], 1);
  EXPECT_FALSE(Mostrato("E_codice_ind_modbus"));
  const auto riga = editor->Pagina(9)->RigaReport(1);
  EXPECT_EQ(riga.at("aliena_conn"), "RS485");
  EXPECT_EQ(riga.at("aliena_baud"), "9600");
}

TEST_F(PaginaSistemaTest, CaselleBilanciamentoERidottaSicurezza) {
  Apri();
  auto& c = G().Configurazione;
  c.flags_sistema = 0;
  editor->MostraElemento(9, 1);
  EXPECT_TRUE(Mostrato("Panel_bilanciamenti_base"));
  EXPECT_FALSE(Mostrato("L_cfg_abil"));
  struct Caso {
    const char* casella;
    uint16_t flags;
    bool soglie, ridotta;
  };
  const Caso casi[] = {
      {"CB_sistema_bil_base", 2, false, false},  {"CB_cfg_sempre_abil", 18, false, true},
      {"CB_sistema_ripri_auto", 19, false, true}, {"CB_regisra_temperatura", 23, false, true},
      {"CB_sistema_bil_base", 21, true, true},    {"CB_cfg_sempre_abil", 5, true, false},
  };
  for (const Caso& k : casi) {
    G().DatiModificati = 0;
    Trova<CasellaBit>(k.casella)->Clicca();
    EXPECT_EQ(Parola(104), k.flags) << k.casella;
    EXPECT_EQ(Mostrato("Panel_bilanciamenti_base"), k.soglie) << k.casella;
    EXPECT_EQ(Mostrato("L_cfg_abil"), k.ridotta) << k.casella;
    EXPECT_EQ(G().DatiModificati, 1) << k.casella;
  }
  // With standard balance the report's thresholds are blank.
  Trova<CasellaBit>("CB_sistema_bil_base")->Clicca();
  const auto riga = editor->Pagina(9)->RigaReport(1);
  for (const char* p : {"bil_corto", "bil_taglio", "bil_riposo", "bil_allarme", "bil_guasto"}) EXPECT_EQ(riga.at(p), "") << p;
}

TEST_F(PaginaSistemaTest, ChiaveFiltrataEControllataSenzaCicli) {
  Apri();
  editor->show();
  QApplication::setActiveWindow(editor.get());
  auto* chiave = Trova<CampoVerificato>("E_codice_chiave_crypto");
  auto* errore = Trova<QLabel>("L_ErrChiave");
  auto* porta = Trova<SpinEdit>("E_porta_TCP");
  const std::string chiaveDefault = ParametriDefaultCorrenti().chiave_crypto;
  auto memorizzata = [this] { return std::string(reinterpret_cast<const char*>(Byte() + 149), Byte()[148]); };
  // Leaving the field for the next one, `volte` times: refused each time
  // with the label, the focus kept and no message box, or accepted with the
  // label hidden.
  auto lascia = [&](bool rifiutata, const char* come, int volte = 1) {
    for (int volta = 0; volta < volte; ++volta) {
      ASSERT_TRUE(chiave->hasFocus()) << come << " " << volta;
      porta->setFocus(Qt::TabFocusReason);  // leaving the field ends the editing
      EXPECT_EQ(errore->isHidden(), !rifiutata) << come << " " << volta;
      EXPECT_EQ(chiave->hasFocus(), rifiutata) << come << " " << volta;
    }
    EXPECT_TRUE(prompt->messaggi.empty()) << come;
  };
  // The key is shown in its own field.
  EXPECT_EQ(chiave->text().toStdString(), chiaveDefault);
  chiave->setFocus();

  // Typed "12ZZ": the field shows "12", nothing is stored, leaving is refused
  // (the dropped characters do not skip the check), again and again.
  G().DatiModificati = 0;
  chiave->selectAll();
  for (const char* t : {"1", "2", "Z", "z", "Z"}) Tasto(chiave, Qt::Key_Z, QString::fromLatin1(t));
  EXPECT_EQ(chiave->text(), "12");
  EXPECT_EQ(memorizzata(), chiaveDefault);
  EXPECT_EQ(G().DatiModificati, 0);
  lascia(true, "12ZZ", 3);

  // A paste keeps the allowed characters only; 6 characters are refused too.
  QGuiApplication::clipboard()->setText(QStringLiteral("b3c4-D5"));
  chiave->paste();
  EXPECT_EQ(chiave->text(), "1234D5");
  EXPECT_EQ(memorizzata(), chiaveDefault);
  lascia(true, "incollata");

  // Completed to 16 characters: stored when the field is left (not on the
  // way), console told, leaving allowed.
  console = 0;
  for (const char* t : {"6", "7", "8", "9", "0", "A", "B", "C", "D", "E"})
    Tasto(chiave, Qt::Key_0, QString::fromLatin1(t));
  EXPECT_EQ(chiave->text(), "1234D567890ABCDE");
  EXPECT_EQ(memorizzata(), chiaveDefault);
  EXPECT_EQ(G().DatiModificati, 0);
  lascia(false, "16");
  EXPECT_EQ(memorizzata(), "1234D567890ABCDE");
  EXPECT_EQ(G().DatiModificati, 1);
  EXPECT_EQ(console, 1);
  // One more character cannot be typed; one less is not stored.
  chiave->setFocus();
  Tasto(chiave, Qt::Key_F, "F");
  Tasto(chiave, Qt::Key_Backspace, QString());
  EXPECT_EQ(chiave->text(), "1234D567890ABCD");
  EXPECT_EQ(memorizzata(), "1234D567890ABCDE");
  lascia(true, "15");

  // A key of the wrong length from a file (opened from the main window, so
  // the field is no longer being typed in): shown, and leaving the field
  // untouched still shows the label.
  QApplication::setActiveWindow(finestra.get());
  G().Configurazione.chiave_crypto = "ABCD1234";
  editor->MostraElemento(9, 1);
  EXPECT_EQ(chiave->text(), "ABCD1234");
  QApplication::setActiveWindow(editor.get());
  EXPECT_TRUE(errore->isHidden());
  chiave->setFocus();
  lascia(true, "dal file");
  EXPECT_EQ(memorizzata(), "ABCD1234");

  // The label blinks like the other error labels.
  auto* lampeggio = errore->findChild<Temporizzatore*>();
  ASSERT_NE(lampeggio, nullptr);
  EXPECT_TRUE(lampeggio->isActive());
  EXPECT_EQ(lampeggio->interval(), 500);

  // An emptied key is not stored on the way; left empty, it is.
  chiave->selectAll();
  Tasto(chiave, Qt::Key_Backspace, QString());
  EXPECT_EQ(memorizzata(), "ABCD1234");
  lascia(false, "vuota");
  EXPECT_EQ(Byte()[148], 0);
  // The report never shows the key.
  EXPECT_EQ(editor->Pagina(9)->RigaReport(1).at("chiave"), "");
  editor->hide();
}

// The key retyped from the start: emptied on the way, 15 characters typed,
// left by Tab (refused) and by "Salva" (its access key or a click): the file
// keeps the key it had; only a key of 16 characters, or one left empty, is
// ever saved.
TEST_F(PaginaSistemaTest, ChiaveRiscrittaSalvataSoloQuandoLasciataValida) {
  Apri();
  Attiva(editor.get());
  auto* chiave = Trova<CampoVerificato>("E_codice_chiave_crypto");
  auto* errore = Trova<QLabel>("L_ErrChiave");
  const std::string file = G().NomeFileConfigurazione;
  const std::string vecchia = ParametriDefaultCorrenti().chiave_crypto;
  auto nelFile = [&] {
    const std::string f = LeggiFile(file);
    return f.size() > 149 ? f.substr(149, static_cast<uint8_t>(f[148])) : std::string("?");
  };
  auto salva = [&](bool conMouse) {
    if (conMouse)
      ClicReale(editor->Pulsante(QStringLiteral("Btn_salva")));
    else
      Premi(nullptr, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
  };
  ASSERT_EQ(nelFile(), vecchia);
  for (bool conMouse : {false, true}) {
    SCOPED_TRACE(conMouse ? "clic" : "Alt+S");
    chiave->setFocus();
    chiave->selectAll();
    Premi(nullptr, Qt::Key_Backspace);
    EXPECT_EQ(chiave->text(), QString());
    EXPECT_EQ(G().Configurazione.chiave_crypto.str(), vecchia) << "emptied on the way: not stored";
    QTest::keyClicks(chiave, QStringLiteral("0123456789ABCDE"));
    Premi(nullptr, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), chiave);
    EXPECT_TRUE(errore->isVisible());
    // The save drops the short key (said in a line) and writes the key stored.
    salva(conMouse);
    EXPECT_EQ(QApplication::focusWidget(), conMouse ? static_cast<QWidget*>(editor->Pulsante(QStringLiteral("Btn_salva")))
                                                    : static_cast<QWidget*>(chiave));
    EXPECT_EQ(nelFile(), vecchia);
    EXPECT_EQ(G().Configurazione.chiave_crypto.str(), vecchia);
    EXPECT_EQ(G().DatiModificati, 0);
    // The field keeps the short key for the user to correct, marked.
    EXPECT_NE(chiave->text().toStdString(), vecchia);
    EXPECT_TRUE(errore->isVisible());
  }
  // Completed and confirmed by Enter it is stored, then saved; emptied and
  // left empty, the empty key is saved.
  chiave->setFocus();
  chiave->selectAll();
  QTest::keyClicks(chiave, QStringLiteral("0123456789ABCDEF"));
  Premi(nullptr, Qt::Key_Return);
  EXPECT_EQ(G().Configurazione.chiave_crypto.str(), "0123456789ABCDEF");
  EXPECT_EQ(G().DatiModificati, 1);
  salva(false);
  EXPECT_EQ(nelFile(), "0123456789ABCDEF");
  EXPECT_FALSE(errore->isVisible());
  chiave->selectAll();
  Premi(nullptr, Qt::Key_Backspace);
  Premi(nullptr, Qt::Key_Tab);
  EXPECT_NE(QApplication::focusWidget(), chiave);
  salva(true);
  EXPECT_EQ(nelFile(), "");
}

// A value refused (or not yet left) while the record is written some other
// way than this window's buttons: nothing of it is written, the field shows
// the stored value again and a red line names the field.
TEST_F(PaginaSistemaTest, ValoreRifiutatoNonScrittoDaAltreVieEDetto) {
  enum class Via { SalvaPLC, DomandaApertura, ModificaDescrizione, SalvaConNome, SalvaSenzaLasciare };
  struct Caso {
    const char* nome;
    Via via;
    const char* campo;
    const char* testo;
    const char* etichetta;
  };
  const Caso casi[] = {
      {"Salva dell'editor PLC", Via::SalvaPLC, "E_codice_chiave_crypto", "0123456789ABCDE", "chiave di criptografia"},
      {"domanda prima di aprire", Via::DomandaApertura, "E_codice_chiave_crypto", "ABC", "chiave di criptografia"},
      {"Modifica Descrizione", Via::ModificaDescrizione, "E_indirizzo_IP", "10.1.2", "ind. IP interno"},
      {"Salva con nome", Via::SalvaConNome, "E_codice_chiave_crypto", "ABC", "chiave di criptografia"},
      {"salvataggio senza lasciare il campo", Via::SalvaSenzaLasciare, "E_codice_chiave_crypto", "ABC",
       "chiave di criptografia"},
  };
  for (const Caso& k : casi) {
    SCOPED_TRACE(k.nome);
    Apri();
    FormProgrammazionePLC plc(finestra.get());
    Attiva(editor.get());
    const std::string file = G().NomeFileConfigurazione;
    const std::string scritto = k.via == Via::SalvaConNome ? Dati("copia.fc5") : file;
    const std::string chiave = ParametriDefaultCorrenti().chiave_crypto;
    const uint32_t ip = G().Configurazione.indirizzo_IP;
    // Another change, so that the record is worth saving.
    Trova<SpinEdit>("E_porta_TCP")->Digita(QStringLiteral("502"));
    auto* campo = Trova<CampoVerificato>(k.campo);
    const QString mostrato = campo->text();
    campo->setFocus();
    campo->selectAll();
    QTest::keyClicks(campo, QString::fromLatin1(k.testo));
    if (k.via != Via::SalvaSenzaLasciare) {
      Premi(nullptr, Qt::Key_Tab);
      ASSERT_EQ(QApplication::focusWidget(), campo);
    }
    const int righe = finestra->NumeroMessaggi();
    prompt->messaggi.clear();
    switch (k.via) {
      case Via::SalvaPLC:
        Attiva(&plc);
        ClicReale(plc.findChild<QPushButton*>(QStringLiteral("Btn_salva")));
        break;
      case Via::DomandaApertura:
        Attiva(finestra.get());
        prompt->risposte = {Risposta::Si};
        finestra->Apri1Click();
        ASSERT_FALSE(prompt->domande.empty());
        EXPECT_TRUE(prompt->domande.front().ends_with(TestoDomandaSalvataggio)) << prompt->domande.front();
        break;
      case Via::ModificaDescrizione:
        Attiva(finestra.get());
        prompt->input = {"nuova"};
        finestra->ModificaDescrizioneClick();
        EXPECT_EQ(G().Configurazione.descrizione.str(), "nuova");
        break;
      case Via::SalvaConNome:
        Attiva(finestra.get());
        prompt->file = {Dati("copia.fc5")};
        prompt->input = {"copia"};
        finestra->Salvaconnome1Click();
        break;
      case Via::SalvaSenzaLasciare:
        // The save asked for with the field never left (a screen reader's
        // press does): the text is checked there.
        editor->Btn_salvaClick();
        break;
    }

    const std::string f = LeggiFile(scritto);
    ASSERT_EQ(f.size(), sizeof(TConfigurazione));
    auto r = std::make_unique<TConfigurazione>();
    std::memcpy(static_cast<void*>(r.get()), f.data(), f.size());
    EXPECT_EQ(r->chiave_crypto.str(), chiave);
    EXPECT_EQ(static_cast<uint32_t>(r->indirizzo_IP), ip);
    EXPECT_EQ(r->porta_TCP, 502);
    // Shown stored again, or kept for the user to correct, marked.
    const auto* inScrittura = dynamic_cast<CampoInScrittura*>(campo);
    EXPECT_TRUE(campo->text() == mostrato || (inScrittura && !inScrittura->TestoRifiutato().isEmpty()));
    bool detto = false;
    for (int i = righe; i < finestra->NumeroMessaggi(); ++i)
      detto = detto || (finestra->TestoMessaggio(i).find(k.etichetta) != std::string::npos &&
                        finestra->ColoreMessaggio(i) == ColoreRosso);
    EXPECT_TRUE(detto);
    // Seen: the main window's list, or the editor's own line.
    EXPECT_TRUE(!finestra->PanelMemo()->isHidden() || Trova<QLabel>("L_avvisi")->isVisible());
    editor.reset();
  }
}

TEST_F(PaginaSistemaTest, IndirizziConRouterEConsole) {
  Apri();
  Lascia("E_indirizzo_IP_est", "0.0.0.0");
  EXPECT_FALSE(finestra->AbilitazioneRichiesta(QStringLiteral("PrimariaConrouter1")));
  Lascia("E_indirizzo_IP_est", "10.1.2.3");
  EXPECT_EQ(Byte()[123], 10);
  EXPECT_EQ(Byte()[120], 3);
  EXPECT_TRUE(finestra->AbilitazioneRichiesta(QStringLiteral("PrimariaConrouter1")));
  console = 0;
  // The MAC is the panel's to tell: its field takes a text only where the
  // user can edit it.
  Trova<CampoVerificato>("E_MAC_address")->setEnabled(true);
  Lascia("E_indirizzo_IP", "192.168.1");
  Lascia("E_MAC_address", "1.2.3");
  EXPECT_EQ(prompt->messaggi, (std::vector<std::string>{"Indirizzo errato", "MAC errato"}));
  EXPECT_EQ(Trova<CampoVerificato>("E_indirizzo_IP")->text(), "192.168.1");
  EXPECT_EQ(Byte()[119], 192);
  EXPECT_EQ(Byte()[116], 100);
  EXPECT_EQ(console, 0);
  // Leading zeros are decimal too.
  Lascia("E_indirizzo_IP", "010.001.002.003");
  EXPECT_EQ(Byte()[119], 10);
  EXPECT_EQ(Byte()[116], 3);
  EXPECT_EQ(console, 1);
  console = 0;
  Lascia("E_MAC_address", "2.0.0.0.0.9");
  EXPECT_EQ(Byte()[112], 9);
  EXPECT_EQ(Trova<QLabel>("L_MAC")->text(), "(Hex: 02.00.00.00.00.09)");
  EXPECT_EQ(console, 1);
  // The service console's changes shown on both pages: the start-up tests.
}

TEST_F(PaginaSistemaTest, VisibilitaPerVersione) {
  struct Caso {
    uint32_t versione;
    bool revisione, oraConnessione;
  };
  const Caso casi[] = {{100, false, false}, {300, true, false}, {310, true, true}};
  for (const Caso& c : casi) {
    Apri(c.versione, 21);
    EXPECT_EQ(Mostrato("E_rev_hw"), c.revisione) << c.versione;
    EXPECT_EQ(Mostrato("L_rev_hw"), c.revisione) << c.versione;
    EXPECT_EQ(Mostrato("P_ocs"), c.oraConnessione) << c.versione;
    EXPECT_EQ(Mostrato("GB_gol"), c.oraConnessione) << c.versione;
    EXPECT_TRUE(Mostrato("E_ind_SNTP_1")) << c.versione;
    editor.reset();
  }
}

TEST_F(PaginaSistemaTest, DataOraFusoOraLegaleEMesi) {
  ImpostaFonteAnno([] { return 2027; });
  Apri(310, 21);
  auto& c = G().Configurazione;
  struct Caso {
    const char* controllo;
    const char* testo;
    std::size_t offset;
    uint8_t atteso;
  };
  const Caso casi[] = {
      {"E_ora_ntp", "30", 202, 23}, {"E_min_ntp", "45", 203, 45},  {"E_fuso_orario", "-1", 204, 255},
      {"E_fuso_orario", "-20", 204, 244}, {"E_fuso_orario", "14", 204, 14}, {"E_fuso_orario", "-1", 204, 255},
  };
  for (const Caso& k : casi) {
    Trova<SpinEdit>(k.controllo)->Digita(QString::fromLatin1(k.testo));
    EXPECT_EQ(Byte()[k.offset], k.atteso) << k.controllo << " " << k.testo;
  }
  editor->MostraElemento(21, 1);
  EXPECT_EQ(Trova<SpinEdit>("E_fuso_orario")->text(), "-1");

  // The default has automatic daylight saving (bit 3): the date groups hidden.
  EXPECT_FALSE(Mostrato("GB_inizio_oraleg"));
  Trova<CasellaBit>("CB_oraleg_auto")->Clicca();
  EXPECT_EQ(Parola(104), 3);
  EXPECT_TRUE(Mostrato("GB_inizio_oraleg"));
  EXPECT_TRUE(Mostrato("GB_fine_oraleg"));
  Trova<CasellaBit>("CB_oraleg_auto")->Clicca();
  EXPECT_EQ(Parola(104), 11);
  EXPECT_FALSE(Mostrato("GB_fine_oraleg"));

  auto* giorno = Trova<SpinEdit>("E_giorno_ini_oraleg");
  Trova<ListaScelta>("E_mese_ini_oraleg")->Scegli(2);
  EXPECT_EQ(Byte()[205], 2);
  EXPECT_EQ(giorno->Massimo(), 28);
  giorno->Digita("31");
  EXPECT_EQ(Byte()[206], 28);
  Trova<ListaScelta>("E_mese_fin_oraleg")->Scegli(10);
  Trova<SpinEdit>("E_giorno_fin_oraleg")->Digita("31");
  EXPECT_EQ(Byte()[207], 10);
  EXPECT_EQ(Byte()[208], 31);
  // Shown again, February allows 29 until the month is chosen again.
  editor->MostraElemento(21, 1);
  EXPECT_EQ(giorno->Massimo(), 29);
  // No month: the day's maximum is 0 (its minimum stays 1).
  Trova<ListaScelta>("E_mese_ini_oraleg")->Scegli(0);
  EXPECT_EQ(Byte()[205], 0);
  EXPECT_EQ(giorno->Massimo(), 0);
  Trova<ListaScelta>("E_mese_ini_oraleg")->Scegli(2);
  Lascia("E_ind_SNTP_2", "9.8.7.6");
  EXPECT_EQ(c.indirizzo_SNTP_2, 0x09080706u);
  EXPECT_EQ(Byte()[139], 9);
  EXPECT_EQ(editor->Pagina(21)->RigaReport(1), editor->Pagina(9)->RigaReport(1));
}

TEST_F(PaginaSistemaTest, RecordTuttoFFSuEntrambeLePagine) {
  Apri();
  std::memset(static_cast<void*>(&G().Configurazione), 0xFF, sizeof(TConfigurazione));
  for (int t : {9, 21}) {
    editor->MostraScheda(t);
    editor->MostraElemento(t, 1);
    const auto riga = editor->Pagina(t)->RigaReport(1);
    EXPECT_EQ(riga.at("protezione"), "");
    EXPECT_EQ(riga.at("aliena_tipo"), "");
    EXPECT_EQ(riga.at("chiave"), "*******");
  }
  EXPECT_EQ(Trova<SpinEdit>("E_fuso_orario")->text(), "-1");
  EXPECT_EQ(Trova<CampoVerificato>("E_ind_SNTP_1")->text(), "255.255.255.255");
}

}  // namespace
