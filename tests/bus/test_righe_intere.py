"""Every grid and list of the program heard a row at a time, once, as a
screen reader hears it on the accessibility bus: the cell the keyboard
reaches is said by its own text (the row's number, or its first column),
never named by the whole row, and its table tells every column's title, so
that the screen reader reads the row itself, each value once, and says a
column's title where it chooses (tests/bus/test_orca_*.py hear Orca do it);
a cell that stands for an element (the states of the sensors, the
allocation map) with what the mouse's hint says of it. The overview grid of
every editor page (Down on it), the PLC program, the allocation page, the
console's reception lists, the states page's cells. Two test methods, a
program each, which CTest runs side by side (bus.righe_intere.<part>)."""

import re
import unittest

import brelto
import bus


def setUpModule():
    global session
    session = bus.Session().start()


def tearDownModule():
    session.stop()


# A cell named by the whole row: "value, title: value, ...".
WHOLE_ROW = re.compile(r", [^,:]+: ")


def titles(cell):
    """The titles of the columns of the table of `cell`, as the table tells
    them to a screen reader."""
    table = cell.node.parent.acc
    n = bus._call(lambda: bus.Atspi.Table.get_n_columns(table), 0) or 0
    heads = (bus._call(lambda c=c: bus.Atspi.Table.get_column_header(table, c)) for c in range(n))
    return [" ".join(bus.Node(h).name.split()) for h in heads if h is not None]


class RigheIntere(unittest.TestCase):
    def heard_row(self, key, why, rows=True):
        """What `key` makes heard of the row (or cell) it reaches: one focus,
        a cell; on a view of rows (`rows`), named by its own text."""
        heard = session.keys(key, until="focus")
        said = bus.focus_heard(heard)
        self.assertEqual(len(said), 1, f"{why}: {key}: {said};{bus.brief(heard)}")
        self.assertEqual(said[0].role, "table cell", f"{why}: {key}: {said}")
        if rows:
            self.assertNotRegex(said[0].name, WHOLE_ROW, f"{why}: {key}: a cell named by the whole row")
        return said[0]

    def enter_view(self, key, why):
        """`key` takes the keyboard into a view: heard first, then its row."""
        heard = session.keys(key, until=lambda: len(bus.focus_heard(session.heard(settle=False))) >= 2)
        said = bus.focus_heard(heard)
        self.assertEqual([w.role for w in said][:1], ["table"], f"{why}: {said};{bus.brief(heard)}")
        self.assertEqual(said[-1].role, "table cell", f"{why}: {said}")
        self.assertNotRegex(said[-1].name, WHOLE_ROW, f"{why}: a cell named by the whole row")
        return said[-1]

    def begin(self):
        """The program with the sample plant open, beside the bench's panel and board."""
        self.p, self.bench = brelto.start_with_plant(session)
        return self.p

    def end(self):
        """The user closes the program: it ends well, and the bench."""
        self.p.close()
        self.bench.stop()

    def test_editor(self):
        s = session
        p = self.begin()

        # The editor: on every page, Shift+Tab from the tab reaches the
        # overview grid, heard with its current cell; Down the next row's.
        editor = brelto.open_editor(s, p)
        pages = brelto.page_names(p, editor)
        self.assertEqual(len(pages), 20)
        for i, page in enumerate(pages):
            with self.subTest(page=page):
                first = self.enter_view("shift+Tab", page)
                self.assertTrue(first.name.startswith("1"), f"{page}: {first.name!r}")
                if page in ("uscite ausiliarie", "sistema", "Data-Ora", "gestione antimalore"):
                    row = first  # one element: its one row
                else:
                    row = self.heard_row("Down", page)
                    self.assertTrue(row.name.startswith("2"), f"{page}: {row.name!r}")
                heads = titles(row)
                self.assertGreater(len([h for h in heads if h]), 1, f"{page}: the columns' titles {heads}")
                if page == "sensori":
                    # Sensor 2 of the plant, as the issue heard only its number.
                    self.assertEqual(row.name, "2")
                    for title in ("Classe", "Non segn.", "Escluso"):
                        self.assertIn(title, heads)
                if page == "aree":
                    self.assertEqual(row.name, "2")
                    for title in ("Descrizione", "Programma", "Ins.All", "Forza Ins.", "NoSegn", "H24"):
                        self.assertIn(title, heads)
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
        cell = self.heard_row("Right", "allocation page", rows=False).name
        self.assertRegex(cell, r"^2\b.*, Sensore 2 - ", "allocation page")
        s.keys("Escape", until=lambda: "Allocazione" not in p.windows()[0].name)
        self.end()

    def test_altre_griglie(self):
        s = session
        p = self.begin()
        # The PLC program: the first instruction, then Down: each row by its
        # step, its operation, operand and what the operand names under
        # their titles.
        brelto.menu_keys(s, p, ("alt+p", "PLC"))
        s.keys("p", until=lambda: p.windows()[0].name.endswith("Programmazione PLC") and "active" in p.windows()[0].states)
        row = self.heard_row("Down", "PLC")
        self.assertEqual(row.name, "0002")
        for title in ("Operazione", "Operando", "Descrizione"):
            self.assertIn(title, titles(row))
        row = self.heard_row("Up", "PLC")
        self.assertEqual(row.name, "0001")

        # The console's radio list and badge list: the reception the board
        # had waiting, heard by its number, each column with its title.
        p.activate(p.main.name)
        console = brelto.open_console(s, p)
        for page, expected in (("Conf. sensori RF", ("Data - ora", "Conc.", "Dati ricevuti dai sensori RF",
                                                     "Segnalazione", "valore RSSI", "Associazione sensore KADO")),
                               ("Conf. utenti accessi", ("Data - ora", "Varco", "E/U", "Numero badge",
                                                         "Associazione utente accessi"))):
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
                row = [w for w in bus.focus_heard(s.heard()) if w.role == "table cell"][-1]
                self.assertEqual(row.name, "1", page)
                for title in expected:
                    self.assertIn(title, titles(row), page)
                s.keys("ctrl+Tab", until="focus")

        # The states page, once the link is up: a cell is heard with its
        # element's description, not as "0018 RAP" alone.
        p.activate(p.main.name)
        brelto.open_states(s, p)
        cell = self.heard_row("Right", "states page", rows=False).name
        self.assertRegex(cell, r"^0002 .*, Sensore 2 - ", "states page")
        cell = self.heard_row("Down", "states page", rows=False).name
        self.assertRegex(cell, r"^0018 .*, Sensore 18 - Finestra cucina", "states page")
        self.end()


if __name__ == "__main__":
    unittest.main()
