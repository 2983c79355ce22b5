"""The console's "salva dati su file" pressed by a screen reader's action
(AT-SPI DoAction), the keyboard staying in the field being typed: an address
typed into "gateway" and not left is saved as the page shows it; a refused
one stays in the field, the file keeping the address saved before, and the
refusal is heard on the field that has the keyboard (its description) and
written in the message list. The user corrects it, saves and closes the
program."""

import os
import struct
import unittest

import brelto
import bus

GATEWAY = 128  # the gateway's offset in the configuration record


def setUpModule():
    global session
    session = bus.Session().start()


def tearDownModule():
    session.stop()


def gateway_in(path):
    with open(path, "rb") as f:
        data = f.read()
    return ".".join(str(b) for b in struct.unpack_from("<I", data, GATEWAY)[0].to_bytes(4, "big"))


class SalvaDalLettore(unittest.TestCase):
    def test_il_campo_in_scrittura_e_deciso_prima_del_salvataggio(self):
        s = session
        bench = brelto.Bench(s, panel=False, board=True)
        p = brelto.start(s, bench)
        brelto.open_plant(s, p)
        console = brelto.open_console(s, p)
        campo = p.find("gateway", role="text", within=console)
        salva = p.find("salva dati su file", role="push button", within=console)

        def scrivi(testo):
            if "active" not in console.states:
                p.activate(console.name)  # back from the message list, as the user picks the window
            s.click(campo)
            s.wait_for(lambda: "focused" in campo.states, "the gateway to take the focus")
            s.keys("ctrl+a")
            s.type_text(testo)
            s.wait_for(lambda: campo.value == testo, f"{testo!r} in the gateway")

        def premi():
            before = os.stat(p.plant).st_mtime_ns
            bus.Atspi.Action.do_action(salva.acc, 0)
            s.wait_for(lambda: os.stat(p.plant).st_mtime_ns != before, "the file to be written")
            s.settle()

        # Accepted: written as the page shows it; the keyboard is still there.
        scrivi("10.4.4.4")
        premi()
        self.assertEqual(gateway_in(p.plant), "10.4.4.4")
        self.assertIn("focused", campo.states)
        self.assertEqual(campo.value, "10.4.4.4")

        # Refused: kept in the field, heard there; the file keeps what was saved.
        scrivi("10.4.4.300")
        s.mark()
        premi()
        heard = s.heard()
        self.assertEqual(gateway_in(p.plant), "10.4.4.4")
        self.assertEqual(campo.value, "10.4.4.300")
        riga = ('Campo "gateway": valore scritto "10.4.4.300" non accettato, non memorizzato (la configurazione '
                "conserva quello precedente); il campo lo tiene finché non è corretto")
        self.assertIn("focused", campo.states)
        self.assertEqual(campo.description, riga)
        self.assertTrue(any(e.kind == "object:property-change:accessible-description" and e.source is not None
                            and e.source.name == "gateway" for e in heard), bus.brief(heard))
        # Said in the window the user is in: the console's own line, showing
        # (a notification, heard as it shows).
        s.wait_for(lambda: any(n.role == "notification" and riga in n.name for n in console.walk()),
                   lambda: "the line in the console's own message line; its labels: "
                           f"{[n.name for n in console.walk() if n.role in ('label', 'notification') and n.name]}")

        # Typed on, left with Tab, saved again by the reader, closed.
        scrivi("10.4.4.5")
        s.keys("Tab", until="focus")
        premi()
        self.assertEqual(gateway_in(p.plant), "10.4.4.5")
        p.close()
        bench.stop()


if __name__ == "__main__":
    unittest.main()
