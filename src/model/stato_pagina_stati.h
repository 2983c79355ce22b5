#pragma once
// The states page's own state and what its window shows besides the grid:
// plain data kept in the shared state; the page's rules change it.

#include <array>
#include <cstdint>
#include <string>

// What the window shows besides the grid. The core changes it; the window
// copies it into its widgets (EffettiPaginaStati::Aggiorna).
struct PaginaStatiVista {
  bool aggiornaAbilitato = false;        // B_Aggiorna
  bool valoriVisibile = false;           // CB_valori_concentratore
  std::string valoriTitolo = "Aggiornamento dati concentratore";
  bool aggiornaFwVisibile = false;       // B_aggiorna_conc
  bool aggiornaFwAbilitato = false;
  bool datiVisibile = false;             // L_dati_conc
  std::string datiTesto;
  bool concVisibile = false;             // L_Conc
  std::string concTesto;
  bool ingressiVisibile = false;         // GrigliaIngressiRemoto
  int ingressiRighe = 0;
  bool trasfVisibile = false;            // GB_Trasf
  std::string trasfTesto;                // L_trasf_FW
  std::string percTesto;                 // L_perc_trasf
  int64_t barraMassimo = 0;              // Barra_trasf_FW
  int64_t barraPosizione = 0;
};

// The page's own state (one member of Globali).
struct StatoPaginaStati {
  int Scheda = -1;                   // tab shown; -1 while the page is closed
  bool ValoriConcentratore = false;  // CB_valori_concentratore checked
  bool RinfrescoAutomatico = false;  // CB_RichestaStato checked
  int TagRinfresco = 0;
  int RigaMouseStati = -1, ColonnaMouseStati = -1;
  int RigaSelezionataStati = 0, ColonnaSelezionataStati = 0;
  uint16_t ContatoreLampeggio = 0;
  int RigaMouseIngressi = 0, ColonnaMouseIngressi = 0;
  int RigaHintIngressi = -1, ColonnaHintIngressi = -1;
  std::array<uint32_t, 8> MisureConcentratore{};
  std::array<uint16_t, 65> ErroriUart{}, ErroriFirma{}, ErroriCrc{}, ErroriLunghezza{}, ErroriTimeOut{};
  std::string TestoDatiDispositivo;
  // The page stored device data since it was shown (into any configuration),
  // the last time when the configuration's AllineamentiFile was this.
  bool DatiDispositivoRicevuti = false;
  uint32_t AllineamentiAiDatiDispositivo = 0;
  PaginaStatiVista Vista;
};
