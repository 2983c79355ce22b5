"""Every grid and list of the program heard a row at a time, whole, as a
screen reader hears it on the accessibility bus: the row the keyboard
reaches is said with its number (or its first column) and then each value
after its column's title; a cell that stands for an element (the states of
the sensors, the allocation map) with what the mouse's hint says of it.
The overview grid of every editor page (Down on it) and the allocation page;
the PLC program, the console's reception lists, the states page's cells.
Two test methods, a program each, which CTest runs side by side
(bus.righe_intere.<part>)."""

import re
import unittest

import brelto
import bus


def setUpModule():
    global session
    session = bus.Session().start()


def tearDownModule():
    session.stop()


# A row heard whole: its first column's text, then "title: value" pairs.
WHOLE_ROW = re.compile(r"^[^,:]+(, [^,:]+: [^,]+(, [^,:]+)*)+$")


class RigheIntere(unittest.TestCase):
    def heard_row(self, key, why):
        """What `key` makes heard of the row (or cell) it reaches: one focus,
        a cell."""
        heard = session.keys(key, until="focus")
        said = bus.focus_heard(heard)
        self.assertEqual(len(said), 1, f"{why}: {key}: {said};{bus.brief(heard)}")
        self.assertEqual(said[0].role, "table cell", f"{why}: {key}: {said}")
        return said[0].name

    def enter_view(self, key, why):
        """`key` takes the keyboard into a view: heard first, then its row."""
        heard = session.keys(key, until=lambda: len(bus.focus_heard(session.heard(settle=False))) >= 2)
        said = bus.focus_heard(heard)
        self.assertEqual([w.role for w in said][:1], ["table"], f"{why}: {said};{bus.brief(heard)}")
        self.assertEqual(said[-1].role, "table cell", f"{why}: {said}")
        return said[-1].name

    def begin(self):
        """The program with the sample plant open, beside the bench's panel and board."""
        self.bench = brelto.Bench(session, panel=True, board=True)
        self.p = brelto.start(session, self.bench)
        brelto.open_plant(session, self.p)
        return self.p

    def end(self):
        """The user closes the program: it ends well, and the bench."""
        self.p.close()
        self.bench.stop()

    def test_editor(self):
        s = session
        p = self.begin()

        # The editor: on every page, Shift+Tab from the tab reaches the
        # overview grid, heard with its current row whole; Down the next row.
        editor = brelto.open_editor(s, p)
        pages = brelto.page_names(p, editor)
        self.assertEqual(len(pages), 20)
        for i, page in enumerate(pages):
            with self.subTest(page=page):
                first = self.enter_view("shift+Tab", page)
                self.assertTrue(first.startswith("1"), f"{page}: {first!r}")
                if page in ("uscite ausiliarie", "sistema", "Data-Ora", "gestione antimalore"):
                    row = first  # one element: its one row
                else:
                    row = self.heard_row("Down", page)
                    self.assertTrue(row.startswith("2, "), f"{page}: {row!r}")
                self.assertRegex(row, WHOLE_ROW, page)
                if page == "sensori":
                    # Sensor 2 of the plant, as the issue heard only its number.
                    self.assertIn(", Classe: ", row)
                    self.assertIn(", Non segn.: No, Escluso: No, ", row)
                if page == "aree":
                    self.assertTrue(row.startswith("2, Descrizione: Primo piano, Programma: 0, "), row)
                    self.assertIn(", Ins.All: No, Forza Ins.: No, NoSegn: No, H24: No, ", row)
                # Back to the tabs, and on to the next page.
                s.keys("Tab", until="focus")
                if i + 1 < len(pages):
                    s.keys("ctrl+Tab", until="focus")

        # The allocation page, from the outputs page's "Assegna": its map's
        # cells heard with their sensor.
        s.keys("Home", until="focus")
        s.keys("Right", until="focus")
        name = None
        while name != "Assegna":
            name = bus.focus_heard(s.keys("Tab", until="focus"))[-1].name
        s.keys("space", until=lambda: "Allocazione" in p.windows()[0].name)
        cell = self.heard_row("Right", "allocation page")
        self.assertRegex(cell, r"^2\b.*, Sensore 2 - ", "allocation page")
        s.keys("Escape", until=lambda: "Allocazione" not in p.windows()[0].name)
        self.end()

    def test_altre_griglie(self):
        s = session
        p = self.begin()
        # The PLC program: the first instruction, then Down: each row whole,
        # its operation, operand and what the operand names.
        brelto.menu_keys(s, p, ("alt+p", "PLC"))
        s.keys("p", until=lambda: p.windows()[0].name.endswith("Programmazione PLC") and "active" in p.windows()[0].states)
        row = self.heard_row("Down", "PLC")
        self.assertEqual(row, "0002, Operazione: OT, Operando: 0005, Descrizione: Luci giardino")
        row = self.heard_row("Up", "PLC")
        self.assertEqual(row, "0001, Operazione: LD, Operando: 0032, Descrizione: Porta garage")

        # The console's radio list and badge list: the reception the board
        # had waiting, heard whole, each value after its title.
        p.activate(p.main.name)
        console = brelto.open_console(s, p)
        for page, expected in (("Conf. sensori RF", r"^1, Data - ora: \d\d-\d\d-\d{4} \d\d:\d\d:\d\d, Conc\.: 05, "
                                r"Dati ricevuti dai sensori RF: 01 02 AB CD C5 06 07 35 09, Segnalazione: "
                                r"S-PROGRAMMAZIONE, valore RSSI: 433 - medio, Associazione sensore KADO: "
                                r"Sensore 17 - Porta ingresso$"),
                               ("Conf. utenti accessi", r"^1, Data - ora: .*, Varco: 3, E/U: Entrata, "
                                r"Numero badge: 987654, Associazione utente accessi: 1 - Mario Bianchi$")):
            with self.subTest(page=page):
                while brelto.current_tab(p, console) != page:
                    s.keys("ctrl+Tab", until="focus")
                grid = p.find(role="table", within=console)
                s.wait_for(lambda: len(grid.children) > 1 and any(c.role == "table cell" for c in grid.children),
                           f"a reception on {page}")
                # Tab from the tab into the page, on to its list.
                for _ in range(3):
                    heard = s.keys("Tab", until="focus")
                    if bus.focus_heard(heard)[0].role == "table":
                        break
                s.wait_for(lambda: any(w.role == "table cell" for w in bus.focus_heard(s.heard(settle=False))),
                           f"the current row of the list of {page}")
                row = [w.name for w in bus.focus_heard(s.heard()) if w.role == "table cell"][-1]
                self.assertRegex(row, expected, page)
                s.keys("ctrl+Tab", until="focus")

        # The states page, once the link is up: a cell is heard with its
        # element's description, not as "0018 RAP" alone.
        p.activate(p.main.name)
        brelto.open_states(s, p)
        cell = self.heard_row("Right", "states page")
        self.assertRegex(cell, r"^0002 .*, Sensore 2 - ", "states page")
        cell = self.heard_row("Down", "states page")
        self.assertRegex(cell, r"^0018 .*, Sensore 18 - Finestra cucina", "states page")
        self.end()


if __name__ == "__main__":
    unittest.main()
