"""What Orca says in the live panel's windows, their grids and lists a row at
a time: the states page's cells, the alarm list, the alarm history, the
frame trace, the black box's list a line at a time. A row is said once, each
value once and by its own text (never a cell named by the whole row, then
the row's values bare), the column's title as the keyboard goes to another
column; entering a window says no nameless container. One Orca, one
program, the panel's link up with the panel's enables (the black box needs
them)."""

import re
import unittest

import brelto
import bus
import orca


def setUpModule():
    global session, reader
    session = bus.Session().start()
    reader = orca.Orca(session)  # before the program: it hears its first window


def tearDownModule():
    reader.stop()
    session.stop()



class OrcaSorveglianza(unittest.TestCase):
    def once(self, said, why):
        orca.assert_clean(self, said, why)

    def open_window(self, p, steps, key, title):
        """Opens a window from the main window's menus; what Orca says of it."""
        s = session
        p.activate(p.main.name)
        brelto.menu_keys(s, p, *steps)
        said = reader.after(lambda: s.keys(key, until=lambda: title.search(p.windows()[0].name)
                                           and "active" in p.windows()[0].states))
        # Orca says the title alone, or as the frame the keyboard came to
        # ("... frame."), by when the window manager activates it.
        heard_title = re.compile(title.pattern.removesuffix("$") + r"( frame)?\.?$")
        self.assertTrue(any(heard_title.search(u) for u in said), f"the window's title:{orca.brief(said)}")
        self.once(said, title.pattern)
        return said

    def test_finestre_della_centrale(self):
        s, r = session, reader
        p, bench = brelto.start_with_plant(s, enabled=True)
        brelto.open_link(s, p)

        # The states page: its cells stand for elements, each said whole,
        # with what the mouse's hint says; the row Orca reads on the way in
        # and on Down is each element once.
        said = self.open_window(p, [("alt+u", "Stati")], "s", re.compile(r" - Pagina stati$"))
        self.assertIn("stati sensori.", said, orca.brief(said))
        self.assertTrue(any(re.match(r"^0001 .*, Sensore 1 - ", u) for u in said), orca.brief(said))
        said = r.hear("Down", until="focus")
        self.once(said, "states page, Down")
        self.assertRegex(said[0], r"^0017 .*, Sensore 17 - Porta ingresso\.?$", orca.brief(said))
        said = r.hear("Right", until="focus")
        self.assertEqual(len(said), 1, orca.brief(said))
        self.assertRegex(said[0], r"^2 column header 0018 .*, Sensore 18 - Finestra cucina\.?$", orca.brief(said))
        p.close_window(p.windows()[0].name)

        # The alarm list: the panel's events of the link's opening, the
        # newest first; its row said once as the window opens, a column's
        # title with the cell Right reaches.
        said = self.open_window(p, [("alt+u", "Allarmi")], "a", re.compile(r" - Lista allarmi$"))
        self.assertIn("lista allarmi tree", said, orca.brief(said))
        row = said[said.index("lista allarmi tree") + 1:]
        self.assertGreaterEqual(len(row), 3, orca.brief(said))
        self.assertTrue(any(re.match(r"^\d\d-\d\d-\d{4} \d\d:\d\d:\d\d\.?$", u) for u in row), orca.brief(said))
        said = r.hear("Right", until="focus")
        self.assertEqual(len(said), 1, orca.brief(said))
        self.assertRegex(said[0], r"^Data column header \d\d-\d\d-\d{4} \d\d:\d\d:\d\d\.?$", orca.brief(said))
        p.close_window(p.windows()[0].name)

        # The alarm history, read from the file the link's events went to:
        # Down reads the next row once.
        said = self.open_window(p, [("alt+u", "Storico Allarmi")], "t", re.compile(r" - Storico Allarmi$"))
        self.assertIn("storico allarmi tree.", said, orca.brief(said))
        said = r.hear("Down", until="focus")
        self.once(said, "alarm history, Down")
        self.assertGreaterEqual(len(said), 3, orca.brief(said))
        self.assertTrue(any(re.match(r"^\d\d-\d\d-\d{4} \d\d:\d\d:\d\d\.?$", u) for u in said), orca.brief(said))
        said = r.hear("Down", until="focus")
        self.once(said, "alarm history, Down again")
        p.close_window(p.windows()[0].name)

        # The frame trace: a text, its last line said once as it opens.
        trace = re.compile(r" - Visualizzazione Dati Trasmessi e Ricevuti$")
        said = self.open_window(p, [("alt+u", "DataScope")], "d", trace)
        self.assertIn("dati trasmessi e ricevuti read only text.", said, orca.brief(said))
        self.assertTrue(any(re.match(r"^(Rx|Tx): ", u) for u in said), orca.brief(said))
        p.close_window(p.windows()[0].name)

        # The black box, the panel's enables given (it needs them): the
        # last 3 events asked of the panel, then read a line at a time with
        # the arrows, each line once (a read-only text that only scrolled
        # by them said nothing).
        box = re.compile(r" - Lista Storica degli Eventi$")
        said = self.open_window(p, [("alt+u", "BlackBox")], "b", box)
        self.assertEqual(said[-1:], ["Numero eventi 100 spin button."], orca.brief(said))
        s.keys("ctrl+a", until="taken")
        s.type_text("3")
        said = r.hear("Tab", until="focus")
        self.assertEqual(said, ["Richiesta push button."], orca.brief(said))
        # The request's buttons wait while the list comes: the keyboard goes
        # on to the list, which Orca says.
        salva = p.find(name="Salva", role="push button")
        said = r.after(lambda: (s.keys("space", until="taken"),
                                s.wait_for(lambda: "enabled" in salva.states, "the black box list's end")))
        self.once(said, "the black box list coming")
        self.assertIn("lista storica degli eventi read only text.", said, orca.brief(said))
        self.assertEqual(s.focused().name, "lista storica degli eventi")
        for key, line in (("ctrl+Home", "Evento 1"), ("Down", "Evento 2"), ("Down", "Evento 3"),
                          ("Down", "Fine lista"), ("Up", "Evento 3")):
            said = r.hear(key, until="taken")
            self.assertEqual(len(said), 1, f"{key}:{orca.brief(said)}")
            self.assertRegex(said[0], rf"^{line}\.?$", f"{key}:{orca.brief(said)}")
        said = r.hear("Escape", until=lambda: not box.search(p.windows()[0].name))
        self.once(said, "back from the black box")
        self.assertTrue(said and said[0].endswith(brelto.PLANT_TITLE + " frame."), orca.brief(said))

        brelto.close_answering_no(s, p)
        bench.stop()


if __name__ == "__main__":
    unittest.main()
