"""What Orca says in the configuration editor, on the main paths: a page
turned and entered (no nameless pane on the way in), the overview grid's row
read once (each value once, the column's title as the keyboard goes to another
column), the usage window opened and Escape back to its button, a cell of the
allocation page's map, a field that
refuses what was typed, and the clocks page's slot grid: the cell the
keyboard is on."""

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


class OrcaEditor(unittest.TestCase):
    def focus_to(self, key, name, limit=40):
        """Presses `key` until the focus is on an object named `name`."""
        for _ in range(limit):
            said = bus.focus_heard(session.keys(key, until="focus"))
            if said and _name_matches(name, said[-1].name):
                return said[-1]
        self.fail(f"{key} never reached {name!r}")

    def no_pane(self, said, why):
        self.assertFalse([u for u in said if re.search(r"\bpane\b", u)], f"{why}: a pane said:{orca.brief(said)}")

    def test_l_editor_con_orca(self):
        s, r = session, reader
        p = brelto.start(s)
        brelto.open_plant(s, p)
        said = r.after(lambda: brelto.open_editor(s, p))
        self.assertEqual(said[-1:], ["sensori page tab."], orca.brief(said))

        # A page turned, then entered: the page's name, then its first field;
        # no nameless pane on the way.
        said = r.hear("ctrl+Tab", until="focus")
        self.assertEqual(said, ["uscite page tab."], orca.brief(said))
        said = r.hear("Tab", until="focus")
        self.no_pane(said, "Tab into the page")
        self.assertEqual(said[-1:], ["numero uscita 1 spin button."], orca.brief(said))

        # The usage window of the output, and Escape back to its button.
        self.focus_to("Tab", "utilizzo")
        title = re.compile("^Utilizzo dell'uscita")
        said = r.hear("space", until=lambda: title.search(p.windows()[0].name))
        self.assertTrue(any(title.search(u) for u in said), f"the window's title:{orca.brief(said)}")
        said = r.hear("Escape", until=lambda: not title.search(p.windows()[0].name))
        self.no_pane(said, "back from the usage window")
        self.assertEqual(said[-1:], ["utilizzo push button."], orca.brief(said))

        # The allocation page, from the outputs page's "Assegna": a cell of
        # its map said once, whole, with its sensor; Escape back.
        self.focus_to("Tab", "Assegna")
        said = r.hear("space", until=lambda: "Allocazione" in p.windows()[0].name)
        self.no_pane(said, "the allocation page")
        said = r.hear("Right", until="focus")
        self.assertEqual(len(said), 1, orca.brief(said))
        self.assertRegex(said[0], r"^2\b.*, Sensore 2 - ", orca.brief(said))
        said = r.hear("Escape", until=lambda: "Allocazione" not in p.windows()[0].name
                      and s.focused().name == "Assegna")
        self.no_pane(said, "back from the allocation page")
        self.assertEqual(said[-1:], ["Assegna push button."], orca.brief(said))

        # The areas' overview grid: its row read once, each value once, no
        # cell named by the whole row; Right says the column's title.
        s.keys("ctrl+Tab", until="focus")
        while brelto.current_tab(p, p.windows()[0]) != "aree":
            s.keys("ctrl+Tab", until="focus")
        said = r.hear("shift+Tab", until="focus")
        self.assertIn("griglia aree.", said, orca.brief(said))
        said = r.hear("Down", until="focus")
        self.assertEqual(said[:2], ["2.", "Primo piano."], orca.brief(said))
        self.assertFalse([u for u in said if ": " in u], f"a row named whole:{orca.brief(said)}")
        self.assertEqual(said.count("Primo piano."), 1, orca.brief(said))
        said = r.hear("Right", until="focus")
        self.assertEqual(said, ["Descrizione column header Primo piano."], orca.brief(said))
        said = r.hear("Down", until="focus")
        self.assertEqual(said[0], "3.", f"one reading of the next row:{orca.brief(said)}")
        self.assertFalse([u for u in said if ": " in u], f"a row named whole:{orca.brief(said)}")

        # The clocks page: the slot grid heard with its cell's hour, period
        # and state.
        s.keys("Tab", until="focus")
        while brelto.current_tab(p, p.windows()[0]) != "orologi":
            s.keys("ctrl+Tab", until="focus")
        # Tab by Tab, each heard to its end, until the keyboard is in the slot
        # grid: what Orca says of the Tab that reaches it is its cell.
        cella = re.compile(r"^\d+, Ore: \d\d:\d\d \.\. \d\d:\d\d, (attivo|non attivo)\.?$")
        griglia = re.compile(r"^ore \d+ - \d+$")
        for _ in range(40):
            said = r.hear("Tab", until="focus")
            focus = s.focused()
            if focus is not None and any(griglia.search(n.name or "") for n in (focus, focus.parent) if n is not None):
                break
        else:
            self.fail("Tab never reached the slot grid")
        self.assertTrue(said, "nothing said as the keyboard reached the slot grid")
        self.assertRegex(said[-1], cella, orca.brief(said))
        # (A slot switched by an arrow is told as a change of the grid's
        # description: Orca 43 says it only at times, so it is tested on the
        # events, in tests/editor/test_pagina_orologi.cpp.)

        # A field that refuses what was typed: the address of the system page.
        s.keys("ctrl+Tab", until="focus")
        while brelto.current_tab(p, p.windows()[0]) != "sistema":
            s.keys("ctrl+Tab", until="focus")
        self.focus_to("Tab", "ind. IP interno")
        s.keys("ctrl+a", until="taken")
        s.type_text("300.1.2.3")
        editor = p.windows()[0]
        said = r.hear("Tab", until=lambda: p.windows()[0] != editor)
        self.assertTrue(any("Indirizzo errato" in u for u in said), f"the refusal:{orca.brief(said)}")
        said = r.hear("Return", until=lambda: p.windows()[0] == editor)
        self.no_pane(said, "back from the refusal")

        # The field keeps the refused text until it is corrected: the user
        # corrects it, and closing asks whether to save; No, and the program
        # ends well.
        s.keys("ctrl+a", until="taken")
        s.type_text("10.1.2.3")
        # Every key typed reached the field before the close: a close that
        # overtakes the last key finds "10.1.2." refused, and "No" is back to it.
        campo = p.find("ind. IP interno", role="text", within=editor)
        s.wait_for(lambda: campo.value == "10.1.2.3", "the address corrected")
        brelto.close_answering_no(s, p)


def _name_matches(pattern, name):
    return pattern.search(name) is not None if isinstance(pattern, re.Pattern) else name == pattern


if __name__ == "__main__":
    unittest.main()
