"""A click on a page tab, as a mouse user makes it while a screen reader
listens on the accessibility bus: the keyboard lands where a click always
landed it. In the editor, from the overview grid it stays in the grid; from a
field of the page it goes to the new page's element selector. On the states
page, from the grid it stays in the grid, where Down walks the cells without
turning the page. The user goes on and closes the program."""

import unittest

import brelto
import bus


def setUpModule():
    global session
    session = bus.Session().start()


def tearDownModule():
    session.stop()


class ClicSchede(unittest.TestCase):
    def click_tab(self, window, page):
        """Clicks the tab of `page` and waits until its page shows."""
        s = session
        tab = self.p.find(page, role="page tab", within=window)
        s.click(tab)
        s.wait_for(lambda: brelto.current_tab(self.p, window) == page, f"the page {page!r} after a click")

    def assertOn(self, roles, name, why):
        node = session.focused()
        self.assertIsNotNone(node, f"{why}: nothing has the keyboard")
        self.assertIn(node.role, roles, f"{why}: the keyboard is on {node!r}")
        if name is not None:
            self.assertEqual(node.name, name, f"{why}: the keyboard is on {node!r}")

    def test_il_clic_su_una_scheda_porta_la_tastiera_dove_la_portava(self):
        s = session
        bench = brelto.Bench(s, panel=True, board=False)
        self.p = p = brelto.start(s, bench)
        brelto.open_plant(s, p)

        # The editor, the keyboard on the sensors page's "descrizione": a
        # click on "uscite" takes it to the outputs' selector, where the user
        # goes on.
        editor = brelto.open_editor(s, p)
        for name in ("Numero sensore", "descrizione"):
            heard = s.keys("Tab", until="focus")
            self.assertEqual([w.name for w in bus.focus_heard(heard)][-1:], [name])
        self.click_tab(editor, "uscite")
        s.wait_for(lambda: (s.focused() or editor).name == "numero uscita",
                   lambda: f"the keyboard on the outputs' selector; it is on {s.focused()!r}")
        s.keys("Up", until=lambda: s.focused() is not None and s.focused().value == "2")
        # From the overview grid (Shift+Tab from the tab): a click leaves it there.
        s.keys("shift+Tab", until="focus")
        s.keys("shift+Tab", until="focus")
        self.assertOn(("table", "table cell"), None, "editor, before")
        self.click_tab(editor, "sensori")
        self.assertOn(("table", "table cell"), None, "editor, a click from the grid")

        # The states page, opened on its grid: a click on "uscite" leaves the
        # keyboard there; Down walks the cells, the page stays.
        p.activate(p.main.name)
        stati = brelto.open_states(s, p)
        self.assertOn(("table", "table cell"), None, "states page, before")
        self.click_tab(stati, "uscite")
        self.assertOn(("table", "table cell"), None, "states page, a click from the grid")
        s.keys("Down", until="taken")
        s.keys("Down", until="taken")
        self.assertEqual(brelto.current_tab(p, stati) or p.find(role="page tab list", within=stati).name, "uscite")
        self.assertOn(("table", "table cell"), None, "states page, Down after the click")

        p.close()
        bench.stop()


if __name__ == "__main__":
    unittest.main()
