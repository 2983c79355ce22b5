"""What Orca says of a warning the program writes while the keyboard stays
where the user is: the editor's own warning line (a refused address kept in
its field by a save) and a line of the main window's message list meant for
the user now (a warning left on a page the user turns away from). Each is
told as a notification, heard at once without the keyboard moving."""

import os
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


def press(node):
    names = [bus.Atspi.Action.get_action_name(node.acc, i) for i in range(bus.Atspi.Action.get_n_actions(node.acc))]
    bus.Atspi.Action.do_action(node.acc, [n.lower() for n in names].index("press"))


class OrcaAvvisi(unittest.TestCase):
    def to_page(self, editor, name):
        s, p = session, self.p
        press(p.find(name, "page tab", within=p.find(role="page tab list", within=editor)))
        s.wait_for(lambda: brelto.current_tab(p, editor) == name, f"the page {name!r}")

    def type_into(self, campo, text):
        s = session
        s.click(campo)
        s.wait_for(lambda: "focused" in campo.states, f"{campo!r} to take the focus")
        s.keys("ctrl+a", until="taken")
        s.type_text(text)
        s.wait_for(lambda: campo.value == text, f"{text!r} typed")

    def test_gli_avvisi_si_sentono_dove_e_l_utente(self):
        s, r = session, reader
        p = self.p = brelto.start(s)
        brelto.open_plant(s, p)
        r.after(lambda: brelto.open_editor(s, p))
        editor = p.windows()[0]

        # A save with a refused address being typed: the field keeps it, and
        # the editor's line says so, heard as it is written; the keyboard
        # stays in the field.
        self.to_page(editor, "sistema")
        campo = p.find("ind. IP interno", role="text", within=editor)
        self.type_into(campo, "300.1.2.3")
        before = os.stat(p.plant).st_mtime_ns
        said = r.hear("alt+s", until=lambda: os.stat(p.plant).st_mtime_ns != before)
        heard = [u for u in said if u.startswith("notification ")]
        self.assertEqual(len(heard), 1, orca.brief(said))
        self.assertIn('Campo "ind. IP interno": valore scritto "300.1.2.3" non accettato', heard[0])
        self.assertEqual(s.focused(), campo, "the keyboard stays in the field")
        # (Orca's mark, Insert+T, may reach the field as a "t" on a loaded
        # machine, when Orca answers the key's report late.)
        self.assertTrue(campo.value.startswith("300.1.2.3"), campo.value)
        line = p.find(role="notification", within=editor)
        self.assertIn("300.1.2.3", line.name)
        # Saved again: the line, written anew, heard again.
        before = os.stat(p.plant).st_mtime_ns
        said = r.hear("alt+s", until=lambda: os.stat(p.plant).st_mtime_ns != before)
        self.assertEqual(len([u for u in said if u.startswith("notification ") and "300.1.2.3" in u]), 1,
                         orca.brief(said))
        s.keys("ctrl+a", until="taken")
        s.type_text("10.1.2.3")
        s.wait_for(lambda: campo.value == "10.1.2.3", "the address corrected")

        # A telephone number stored with its warning, then the page turned
        # away: the message list's line is heard before the new page's tab.
        self.to_page(editor, "backup telefonico")
        numero = p.find("numero", role="text", within=editor)
        self.type_into(numero, "12")
        s.keys("Tab", until="focus")
        said = r.hear("ctrl+Tab", until="focus")
        heard = [u for u in said if u.startswith("notification ")]
        self.assertEqual(len(heard), 1, orca.brief(said))
        self.assertIn('Pagina "backup telefonico" lasciata con l\'avviso "Lunghezza errata!"', heard[0])
        self.assertTrue(said[-1].endswith("page tab."), f"the keyboard on the new page's tab:{orca.brief(said)}")
        brelto.close_answering_no(s, p)


if __name__ == "__main__":
    unittest.main()
