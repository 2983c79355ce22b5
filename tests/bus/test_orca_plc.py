"""What Orca says in the PLC program's editor: its grid a row at a time, the
row said once, each value once and by its own text, the column's title as
the keyboard goes to another column; no nameless container on the way in;
the keyboard stays on the grid's cells all along (Orca's mark, a key of its
own, reaches no control: a letter would move it into the row's operation
list); closed by its title bar (it keeps Escape), back to the main window."""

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


class OrcaPlc(unittest.TestCase):
    def once(self, said, why):
        orca.assert_clean(self, said, why)

    def on_cell(self, why):
        focused = session.focused()
        self.assertEqual(focused.role, "table cell", f"{why}: the keyboard left the grid for {focused}")

    def test_programma_plc(self):
        s, r = session, reader
        p = brelto.start(s)
        brelto.open_plant(s, p)
        brelto.menu_keys(s, p, ("alt+p", "PLC"))
        title = re.compile(r" - Programmazione PLC$")
        said = r.hear("p", until=lambda: title.search(p.windows()[0].name) and "active" in p.windows()[0].states)
        # The window, the grid by its name, and its first row.
        self.assertTrue(any(title.search(u) for u in said), f"the window's title:{orca.brief(said)}")
        self.assertIn("programma PLC.", said, orca.brief(said))
        self.once(said, "the PLC editor opening")
        self.assertEqual(said[-4:], ["0001.", "LD.", "0032.", "Porta garage."], orca.brief(said))
        self.on_cell("opening")

        # Down: the next row once, its step, operation, operand and what
        # the operand names; a row with no operand says none.
        for expected in (["0002.", "OT.", "0005.", "Luci giardino."], ["0003.", "EOJ."]):
            said = r.hear("Down", until="focus")
            self.assertEqual(said, expected, orca.brief(said))
            self.on_cell("Down")

        # Right: the column's title with the cell's value.
        said = r.hear("Right", until="focus")
        self.assertEqual(said, ["Operazione column header EOJ."], orca.brief(said))
        said = r.hear("Up", until="focus")
        self.assertEqual(said, ["0002.", "OT.", "0005.", "Luci giardino."], orca.brief(said))
        said = r.hear("Right", until="focus")
        self.assertEqual(len(said), 1, orca.brief(said))
        self.assertRegex(said[0], r"^Operando\s+column header 0005\.?$", orca.brief(said))
        self.on_cell("Right")

        # Escape is the grid's (the editor asks whether to save as it
        # closes): the window closes by its title bar, and Orca is back in
        # the main window.
        said = r.after(lambda: (p.close_window(p.windows()[0].name),
                                s.wait_for(lambda: not title.search(p.windows()[0].name), "the PLC editor to close")))
        self.once(said, "the PLC editor closing")
        self.assertTrue(said and said[0].endswith(brelto.PLANT_TITLE + " frame."), orca.brief(said))
        brelto.close_answering_no(s, p)


if __name__ == "__main__":
    unittest.main()
