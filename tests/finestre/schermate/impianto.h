#pragma once
// The sample plant: a house with its garage and a small office, the
// configuration an installer would recognise (areas, sensors, outputs,
// users by name). The pictures program renders its windows over it and the
// tests on the accessibility bus open it in the program.

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "model/configurazione.h"
#include "model/default.h"

// The first sensor after the board's own, where the plant's sensors begin.
inline constexpr int PrimoSensoreDescritto = 17;

// The plant: a new panel's configuration with the descriptions an installer
// gives it. Texts are Windows-1252 ("\xE0" is "a" with a grave accent).
inline void Impianto(TConfigurazione& c) {
  ConfigurazioneDefault(c);
  c.versione_firmware = 330;
  c.descrizione = "Villa Bianchi - Via dei Mille 12, Treviso";
  c.data_compilazione = "14/12/2026 09:30";
  const char* aree[] = {"Piano terra", "Primo piano", "Garage", "Perimetro esterno", "Ufficio", "Cantina"};
  for (std::size_t k = 0; k < std::size(aree); ++k) c.Aree[k + 1].descrizione = aree[k];
  // Description, class ("intrusione" 1, "rapina" 2, "guasto" 3, "manomissione" 4,
  // "tecnico" 5) and area of each sensor.
  struct Sensore {
    const char* descrizione;
    uint8_t classe, area;
  };
  const Sensore sensori[] = {
      {"Porta ingresso", 1, 1},          {"Finestra cucina", 1, 1},        {"Finestra soggiorno", 1, 1},
      {"Portafinestra soggiorno", 1, 1}, {"Volumetrico soggiorno", 1, 1},  {"Volumetrico corridoio", 1, 1},
      {"Volumetrico cucina", 1, 1},      {"Finestra bagno", 1, 2},         {"Finestra camera 1", 1, 2},
      {"Finestra camera 2", 1, 2},       {"Volumetrico scale", 1, 2},      {"Finestra studio", 1, 2},
      {"Volumetrico studio", 1, 2},      {"Rivelatore fumo cucina", 5, 1}, {"Allagamento lavanderia", 5, 1},
      {"Porta garage", 1, 3},            {"Basculante garage", 1, 3},      {"Volumetrico garage", 1, 3},
      {"Barriera giardino nord", 1, 4},  {"Barriera giardino sud", 1, 4},  {"Contatto cancello", 1, 4},
      {"Porta cantina", 1, 6},           {"Volumetrico cantina", 1, 6},    {"Porta ufficio", 1, 5},
      {"Volumetrico ufficio", 1, 5},     {"Finestra ufficio", 1, 5},       {"Pulsante rapina ufficio", 2, 5},
      {"Sirena esterna tamper", 4, 4},   {"Tastiera ingresso tamper", 4, 1}, {"Finestra mansarda", 1, 2},
      {"Lucernario mansarda", 1, 2},     {"Volumetrico mansarda", 1, 2}};
  for (std::size_t k = 0; k < std::size(sensori); ++k) {
    TSensore& sensore = c.Sensori[k + PrimoSensoreDescritto];
    sensore.descrizione = sensori[k].descrizione;
    sensore.classe = sensori[k].classe;
    sensore.area = sensori[k].area;
  }
  const char* uscite[] = {"Sirena esterna",  "Sirena interna",     "Lampeggiante",        "Combinatore telefonico",
                          "Luci giardino",   "Elettroserratura ingresso", "Apertura cancello", "Luci cortesia scale",
                          "Ripetizione guasto", "Stato impianto"};
  for (std::size_t k = 0; k < std::size(uscite); ++k) c.Uscite[k + 1].descrizione = uscite[k];
  const char* concentratori[] = {"Concentratore piano terra", "Concentratore primo piano", "Concentratore garage"};
  for (std::size_t k = 0; k < std::size(concentratori); ++k) c.Concentratori[k + 1].descrizione = concentratori[k];
  const char* utenti[] = {"Mario Bianchi", "Anna Bianchi", "Luca Bianchi", "Giulia Bianchi",
                          "Impresa pulizie", "Vigilanza notturna", "Giardiniere", "Tecnico caldaia"};
  for (std::size_t k = 0; k < std::size(utenti); ++k) c.Utenti[k + 1].descrizione = utenti[k];
  const char* varchi[] = {"Ingresso principale", "Cancello carraio", "Ingresso ufficio"};
  for (std::size_t k = 0; k < std::size(varchi); ++k) c.Varchi[k + 1].descrizione = varchi[k];
  const char* password[] = {"Installatore", "Titolare", "Manutentore"};
  for (std::size_t k = 0; k < std::size(password); ++k) c.Password[k + 1].descrizione = password[k];
  const char* timer[] = {"Ritardo sirena", "Luci cortesia", "Apertura cancello"};
  for (std::size_t k = 0; k < std::size(timer); ++k) c.TimerPLC[k + 1].descrizione = timer[k];
  const char* registri[] = {"Impianto inserito", "Allarme in corso", "Guasto rete"};
  for (std::size_t k = 0; k < std::size(registri); ++k) c.RegistriPLC[k + 1].descrizione = registri[k];
  // A PLC program of two instructions: the garage door (sensor 32) lights
  // the garden lights (output 5). LD is operation 1, OT 37.
  c.IstruzioniPLC[1].operazione = 1;
  c.IstruzioniPLC[1].operando = 32;
  c.IstruzioniPLC[2].operazione = 37;
  c.IstruzioniPLC[2].operando = 5;
}
