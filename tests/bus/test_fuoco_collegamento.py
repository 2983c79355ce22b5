"""The panel link coming up and going down leaves the keyboard where the user
is, as a screen reader hears it on the accessibility bus. The user works in
the editor, goes to the main window (as a window manager's key takes one
there), opens the link to the panel with the menu by keys and goes back;
later, from the states page, closes it the same way, and opens it again with
the mouse. The line the link writes in the main window's message list is not
announced as the focus, and the user finds the editor as it was left."""

import unittest

import brelto
import bus


def setUpModule():
    global session
    session = bus.Session().start()


def tearDownModule():
    session.stop()


class FuocoCollegamento(unittest.TestCase):
    def assertOnlyMenusHeard(self, heard, what):
        """The menus heard, then the keyboard back where it was before them
        (the main window, which has no control while its list is hidden)."""
        said = bus.focus_heard(heard)
        if said and said[-1].role == "frame":
            said = said[:-1]
        self.assertTrue(all(w.role == "menu item" for w in said),
                        f"{what}: the focus heard left the menus: {said}; heard:{bus.brief(heard)}")
        focus = session.focused()
        self.assertFalse(focus is not None and focus.role in ("list item", "list"),
                         f"{what}: the focus is on {focus!r}")

    def test_il_collegamento_che_si_apre_o_si_chiude_non_sposta_la_tastiera(self):
        s = session
        bench = brelto.Bench(s, panel=True, board=False)
        p = brelto.start(s, bench)
        brelto.open_plant(s, p)

        # The user works in the editor, on the sensor's number.
        editor = brelto.open_editor(s, p).name
        heard = s.keys("Tab", until="focus")
        self.assertEqual([w.name for w in bus.focus_heard(heard)], ["Numero sensore"])

        # To the main window's menu and back: the link comes up.
        p.activate(p.main.name)
        heard = brelto.open_link(s, p)
        self.assertOnlyMenusHeard(heard, "the link coming up")
        heard = p.activate(editor)
        self.assertEqual([w.name for w in bus.focus_heard(heard)], ["Numero sensore"])

        # The states page, opened from the main window's menu once the link is up.
        p.activate(p.main.name)
        brelto.menu_keys(s, p, ("alt+u", "Stati"))
        s.keys("s", until=lambda: p.windows()[0].name not in (p.main.name, editor)
               and "active" in p.windows()[0].states)
        stati = p.windows()[0].name
        where = s.focused()
        self.assertIsNotNone(where, "the states page opens with no control focused")

        # To the main window's menu: "Chiudi connessione" ends the link, and
        # with it the states page, which has nothing more to show.
        p.activate(p.main.name)
        brelto.menu_keys(s, p, ("alt+c", "Chiudi connessione"))
        heard = s.keys("c", until=lambda: brelto.status(p, ": Disattiva"))
        self.assertOnlyMenusHeard(heard, "the link going down")
        self.assertNotIn(stati, [w.name for w in p.windows()])

        # Back to the editor, as it was left.
        heard = p.activate(editor)
        self.assertEqual([w.name for w in bus.focus_heard(heard)], ["Numero sensore"])

        # The link chosen with the mouse in the main window's menu: the same.
        p.activate(p.main.name)
        heard = p.click_menu("Connessione", "Apri connessione", "TCP/IP", "Primaria", "Diretta",
                             until=lambda: brelto.status(p, ": Attiva"))
        self.assertOnlyMenusHeard(heard, "the link coming up, chosen with the mouse")
        heard = p.activate(editor)
        self.assertEqual([w.name for w in bus.focus_heard(heard)], ["Numero sensore"])

        # The user's task goes on in the editor; the program closes.
        heard = s.keys("Tab", until="focus")
        self.assertEqual(len(bus.focus_heard(heard)), 1, bus.brief(heard))
        p.close()
        bench.stop()


if __name__ == "__main__":
    unittest.main()
