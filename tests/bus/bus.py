"""The tests' harness on the real accessibility bus: what a screen reader hears.

A Session starts, for one test process, a private X server (Xvfb), a private
D-Bus session bus and accessibility bus (at-spi-bus-launcher), with private
XDG_RUNTIME_DIR, HOME and XDG folders; it starts programs on them, drives them
with real keys (xdotool, XTest) and mouse clicks at AT-SPI coordinates, and
listens to the AT-SPI events a screen reader listens to. After each key the
test gets the events heard since the key, each with what its object said then
(role, name, description, value or text), and may ask which object has the
focus. stop() ends exactly the processes the session started, by PID; a
guardian process ends them too if this one dies without stopping.

    with bus.Session() as s:
        p = s.launch(["brelto"])
        heard = s.keys("ctrl+Tab")              # the events since the key
        assert [e.said.name for e in heard if e.is_focus] == ["Statistiche"]
        print(s.focused())                      # the object that has the focus
        print(p.dump())                         # the program's accessible tree

One Session per process: libatspi keeps one connection to the accessibility
bus for the life of the process. Run on Debian's /usr/bin/python3, which has
the AT-SPI bindings (python3-gi, gir1.2-atspi-2.0).
"""

import ctypes
import ctypes.util
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

# ---------------------------------------------------------------- processes
# The session's servers and programs each lead a process session of their
# own, so what they start (the accessibility bus's daemon, the registry) is
# found by its session id even after its parent is gone. Processes are told
# apart by PID and start time, so a PID used again is never signalled.


def _stat(pid):
    """(parent PID, session id, start time, state) of a process; None when gone."""
    try:
        with open(f"/proc/{pid}/stat", "rb") as f:
            data = f.read().decode("latin-1")
    except OSError:
        return None
    campi = data[data.rindex(")") + 2:].split()
    return int(campi[1]), int(campi[3]), int(campi[19]), campi[0]


def _family(roots):
    """{pid: start time} of the roots still alive (roots: {pid: start time}),
    of the members of their process sessions and of their descendants."""
    table = {}
    for name in os.listdir("/proc"):
        if name.isdigit():
            st = _stat(int(name))
            if st:
                table[int(name)] = st
    found = {pid for pid, start in roots.items() if pid in table and table[pid][2] == start}
    leaders = set(found)
    grown = True
    while grown:
        grown = False
        for pid, (ppid, sid, _start, _state) in table.items():
            if pid not in found and (ppid in found or sid in leaders):
                found.add(pid)
                grown = True
    return {pid: table[pid][2] for pid in found}


def _alive(pid, start):
    st = _stat(pid)
    return st is not None and st[2] == start and st[3] not in ("Z", "X")


def _stop_family(roots, grace=5.0, reap=()):
    """SIGTERM to the roots' family, SIGKILL to what is left after `grace` s.
    Returns the PIDs that survived both (normally none)."""
    family = _family(roots)
    for sig, wait in ((signal.SIGTERM, grace), (signal.SIGKILL, 3.0)):
        for pid, start in family.items():
            if _alive(pid, start):
                try:
                    os.kill(pid, sig)
                except ProcessLookupError:
                    pass
        deadline = time.monotonic() + wait
        while time.monotonic() < deadline:
            for p in reap:
                p.poll()
            if not any(_alive(pid, start) for pid, start in family.items()):
                return []
            time.sleep(0.02)
    return [pid for pid, start in family.items() if _alive(pid, start)]


def _guardian(folder):
    """Reads "pid start" lines until its input closes (the test process has
    ended, however), then ends those processes' families and removes the
    session's folder (unless it is to be kept: no folder given, or a line
    "keep")."""
    roots = {}
    for line in sys.stdin:
        if line.strip() == "keep":
            folder = ""
            continue
        pid, start = line.split()
        roots[int(pid)] = int(start)
    _stop_family(roots)
    if folder:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__" and sys.argv[1:2] == ["--guardian"]:
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    _guardian(sys.argv[2] if len(sys.argv) > 2 else "")
    sys.exit(0)

try:
    import gi
except ImportError:  # another Python than Debian's: its bindings are here
    sys.path.append("/usr/lib/python3/dist-packages")
    import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

TIMEOUT = float(os.environ.get("BRELTO_BUS_TIMEOUT", "30"))

# The events a screen reader listens to. A program sends an event only once a
# listener for it is registered, so they are registered before any program starts.
EVENTS = (
    "focus:",
    "object:state-changed:focused",
    "object:active-descendant-changed",
    "object:state-changed:selected",
    "object:state-changed:checked",
    "object:state-changed:expanded",
    "object:state-changed:enabled",
    "object:selection-changed",
    "object:property-change:accessible-name",
    "object:property-change:accessible-description",
    "object:property-change:accessible-value",
    "object:value-changed",
    "object:text-changed",
    "object:text-caret-moved",
    "window:activate",
    "window:deactivate",
)

# The events whose object is read when they come, as a screen reader speaks
# it then: the focus moving and a window becoming active.
SPOKEN_NOW = ("object:state-changed:focused", "focus:", "object:active-descendant-changed", "window:activate")

# How much of a text is read as its value.
TEXT_READ = 200

# The keysyms of the modifier keys (Shift_L .. Hyper_R), as a program reports
# its key events to the accessibility registry.
MODIFIER_KEYSYMS = range(0xFFE1, 0xFFEF)

# Item views: their children are rows and cells, sometimes thousands; a search
# for controls does not go into them.
ITEM_VIEWS = ("table", "tree table", "tree", "list", "list box")


class BusError(AssertionError):
    """What the harness could not do or did not see; a test fails with it."""


class Timeout(BusError):
    """A wait ran out; the message names what was awaited and what was there."""


def _spaces(text):
    return " ".join((text or "").split())


def _matches(pattern, text):
    if pattern is None:
        return True
    if isinstance(pattern, re.Pattern):
        return pattern.search(text or "") is not None
    if callable(pattern):
        return bool(pattern(text or ""))
    return _spaces(text) == _spaces(pattern)


def _call(fn, default=None):
    """An AT-SPI call; an object gone meanwhile gives `default`."""
    try:
        return fn()
    except GLib.Error as e:
        if any(m in (e.message or "") for m in ("Timeout was reached", "Did not receive a reply", "timed out")):
            raise BusError(f"the program did not answer an AT-SPI call: {e.message}") from None
        return default
    except Exception:  # noqa: BLE001 - a defunct object raises odd things
        return default


def _pump():
    """Delivers what the accessibility bus has sent so far (listener callbacks);
    bounded, so that a program that never stops sending cannot hold it."""
    ctx = GLib.MainContext.default()
    for _ in range(100000):
        if not ctx.iteration(False):
            break


# ---------------------------------------------------------------- objects


class Node:
    """One accessible object of a program, read afresh at every use."""

    def __init__(self, acc):
        self.acc = acc

    def __eq__(self, other):
        return isinstance(other, Node) and self.key == other.key

    def __hash__(self):
        return hash(self.key)

    def __repr__(self):
        return f"[{self.role}] {self.name!r}"

    @property
    def key(self):
        return (_call(lambda: self.acc.app.bus_name, ""), _call(lambda: self.acc.path, ""))

    @property
    def role(self):
        return _call(self.acc.get_role_name, "") or ""

    @property
    def name(self):
        return _call(self.acc.get_name, "") or ""

    @property
    def description(self):
        return _call(self.acc.get_description, "") or ""

    @property
    def states(self):
        ss = _call(self.acc.get_state_set)
        return {s.value_nick for s in ss.get_states()} if ss is not None else set()

    @property
    def interfaces(self):
        return _call(self.acc.get_interfaces, []) or []

    @property
    def value(self):
        """What a screen reader reads as the object's value: the current value
        of a value (spin box, slider), else the text of a text."""
        ifs = self.interfaces
        if "Value" in ifs:
            v = _call(lambda: Atspi.Value.get_current_value(self.acc))
            if v is not None:
                text = _call(lambda: Atspi.Value.get_text(self.acc)) if hasattr(Atspi.Value, "get_text") else None
                return text or (f"{v:g}" if isinstance(v, float) else str(v))
        if "Text" in ifs:
            # The start of a long text (a trace, a log) is enough to tell it.
            n = min(_call(lambda: Atspi.Text.get_character_count(self.acc), 0) or 0, TEXT_READ)
            return _call(lambda: Atspi.Text.get_text(self.acc, 0, n), "") or ""
        return ""

    @property
    def children(self):
        n = _call(self.acc.get_child_count, 0) or 0
        kids = (_call(lambda i=i: self.acc.get_child_at_index(i)) for i in range(max(n, 0)))
        return [Node(k) for k in kids if k is not None]

    @property
    def parent(self):
        p = _call(self.acc.get_parent)
        return Node(p) if p is not None else None

    @property
    def extents(self):
        """(x, y, width, height) on the screen."""
        e = _call(lambda: Atspi.Component.get_extents(self.acc, Atspi.CoordType.SCREEN))
        return (e.x, e.y, e.width, e.height) if e is not None else (0, 0, 0, 0)

    @property
    def showing(self):
        return "showing" in self.states

    def said(self):
        """What a screen reader says of the object now."""
        return Said(self)

    def walk(self, showing=True, into_views=False):
        """This object and its descendants, depth first; with `showing`, not
        below an object that is not showing; not into item views' rows unless
        `into_views`."""
        stack = [(self, True)]
        while stack:
            node, top = stack.pop()
            if showing and not top and not node.showing:
                continue
            yield node
            if not into_views and not top and node.role in ITEM_VIEWS:
                continue
            stack.extend((c, False) for c in reversed(node.children))

    def find_all(self, name=None, role=None, showing=True, where=None):
        roles = (role,) if isinstance(role, str) else role
        return [n for n in self.walk(showing)
                if (roles is None or n.role in roles) and _matches(name, n.name) and (where is None or where(n))]

    def dump(self, showing=True, depth=0):
        """The tree below this object, one line per object (for a failure's message)."""
        lines = []
        for node, level in self._levels(showing, depth):
            st = node.states
            marks = [s for s in ("focused", "selected", "checked", "active") if s in st]
            if "enabled" not in st:
                marks.append("disabled")
            line = f"{'  ' * level}[{node.role}] {node.name!r}"
            if node.description:
                line += f" description={node.description!r}"
            v = node.value
            if v and v != node.name:
                line += f" value={v!r}"
            if marks:
                line += " {" + ",".join(marks) + "}"
            lines.append(line)
        return "\n".join(lines)

    def _levels(self, showing, depth):
        stack = [(self, depth)]
        while stack:
            node, level = stack.pop()
            if showing and level > depth and not node.showing:
                continue
            yield node, level
            if node.role not in ITEM_VIEWS or level == depth:
                stack.extend((c, level + 1) for c in reversed(node.children))


class Said:
    """What an object said: its role, name, description, value and states,
    read all at once when the Said is made (`now`), else when first asked for
    (the events a reader does not speak come by the dozen a second from a busy
    window, and asking the program about each would fall behind them)."""

    FIELDS = ("role", "name", "description", "value", "states")

    def __init__(self, node, now=True):
        self.node = node
        if now:
            self._read()

    def _read(self):
        n = self.node
        self.__dict__.update(role=n.role, name=n.name, description=n.description, value=n.value,
                             states=frozenset(n.states))

    def __getattr__(self, attr):
        if attr in Said.FIELDS:
            self._read()
            return self.__dict__[attr]
        raise AttributeError(attr)

    def __repr__(self):
        text = f"[{self.role}] {self.name!r}"
        if self.description:
            text += f" ({self.description!r})"
        if self.value and self.value != self.name:
            text += f" = {self.value!r}"
        return text


class Heard:
    """One event as the screen reader got it: its kind and details, what its
    object said when it came (`source`) and, for an event about another object
    (a new active descendant), what that one said (`child`)."""

    def __init__(self, kind, detail1, detail2):
        self.kind = kind
        self.detail1 = detail1
        self.detail2 = detail2
        self.source = None
        self.child = None
        self.text = None   # the text inserted or deleted, of a text change

    @property
    def said(self):
        """What the screen reader speaks for this event."""
        return self.child or self.source

    @property
    def is_focus(self):
        """A move of the focus, which the screen reader announces: an object
        that takes the focus, or the new active item of the one that has it."""
        return (self.kind == "object:state-changed:focused" and self.detail1 == 1) or \
            (self.kind == "object:active-descendant-changed" and self.child is not None)

    def __repr__(self):
        details = f"({self.detail1},{self.detail2})" if self.kind.startswith("object:state-changed") else ""
        text = f"{self.kind}{details} {self.source!r}"
        if self.child is not None:
            text += f" -> {self.child!r}"
        return text


def focus_heard(events):
    """What the screen reader announces as the focus among `events`, in order."""
    return [e.said for e in events if e.is_focus]


# Events a failure's message leaves out: texts and names that change by
# themselves (a trace growing, values polled), which would bury the rest.
CHATTER = ("object:text-changed", "object:text-caret-moved", "object:property-change", "object:value-changed")


def brief(events):
    """The events of `events` that tell where the focus and the selection
    went, one a line, for a failure's message."""
    kept = [e for e in events if not e.kind.startswith(CHATTER)]
    left = len(events) - len(kept)
    return "\n  ".join([""] + [repr(e) for e in kept]) + (f"\n  ({left} changes of texts and names left out)"
                                                          if left else "")


# ---------------------------------------------------------------- session


class Session:
    """The private X server and buses of one test process, and its programs."""

    _used = False

    def __init__(self, screen="1024x768x24", timeout=TIMEOUT, keep=False):
        self.screen = screen
        self.timeout = timeout
        self.keep = keep or os.environ.get("BRELTO_BUS_KEEP") == "1"
        self.dir = None
        self.env = {}
        self.programs = []
        self._servers = []   # Popen, in the order started
        self._helpers = []   # Popen of the helpers, their pipes to close
        self._roots = {}     # pid -> start time of everything started
        self._guard = None
        self._events = []
        self._mark = 0
        self._listeners = []
        self._last_focus = None
        self._key_watch = None
        self._key_reports = []   # [sender, serial, event type, keysym, answered] of each key a program reported
        self._key_lock = threading.Lock()
        self._trace_file = None
        self._t0 = time.monotonic()

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    # -- start and stop

    def start(self):
        if Session._used:
            raise BusError("one Session per process: libatspi cannot join a second accessibility bus")
        Session._used = True
        for tool in ("Xvfb", "xdotool", "dbus-daemon"):
            if not shutil.which(tool):
                raise BusError(f"{tool} is missing: run scripts/setup.sh")
        self.dir = tempfile.mkdtemp(prefix="brelto-bus-")
        self._trace_file = open(os.path.join(self.dir, "harness.log"), "w", encoding="utf-8")  # noqa: SIM115
        self._guard = subprocess.Popen(
            [sys.executable, os.path.abspath(__file__), "--guardian"] + ([] if self.keep else [self.dir]),
            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True, text=True)
        try:
            self._start_servers()
        except BaseException:
            self.keep = True
            self.stop()
            raise
        return self

    def _folder(self, *parts):
        path = os.path.join(self.dir, *parts)
        os.makedirs(path, mode=0o700, exist_ok=True)
        return path

    def _spawn(self, name, argv, env=None, pass_fds=(), stdin=subprocess.DEVNULL, stdout=None):
        log = open(os.path.join(self.dir, f"{name}.log"), "wb")  # noqa: SIM115 - kept by the child
        p = subprocess.Popen(argv, env=env, stdin=stdin, stdout=stdout or log, stderr=log,
                             pass_fds=pass_fds, start_new_session=True)
        log.close()
        st = _stat(p.pid)
        if st is not None:
            self._roots[p.pid] = st[2]
            self._guard.stdin.write(f"{p.pid} {st[2]}\n")
            self._guard.stdin.flush()
        return p

    def _read_line(self, fd, what):
        deadline = time.monotonic() + self.timeout
        data = b""
        while b"\n" not in data:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([fd], [], [], left)[0]:
                raise BusError(f"timed out waiting for {what} (logs in {self.dir})")
            chunk = os.read(fd, 256)
            if not chunk:
                raise BusError(f"{what}: the process ended first (logs in {self.dir})")
            data += chunk
        os.close(fd)
        return data.decode().strip()

    def _start_servers(self):
        run = self._folder("run")
        home = self._folder("home")
        self.env = {
            "HOME": home,
            "XDG_RUNTIME_DIR": run,
            "XDG_CONFIG_HOME": self._folder("home", ".config"),
            "XDG_DATA_HOME": self._folder("home", ".local", "share"),
            "XDG_CACHE_HOME": self._folder("home", ".cache"),
            "XDG_STATE_HOME": self._folder("home", ".local", "state"),
            "GSETTINGS_BACKEND": "memory",
        }
        r, w = os.pipe()
        # No auto-repeat: a key is down only as long as the harness holds it
        # (a modifier while the program takes it, a key while a loaded machine
        # keeps xdotool from releasing it), never pressed again by the server.
        self._servers.append(self._spawn("xvfb", ["Xvfb", "-displayfd", str(w), "-screen", "0", self.screen,
                                                  "-nolisten", "tcp", "-noreset", "-r"], pass_fds=(w,)))
        os.close(w)
        self.env["DISPLAY"] = ":" + self._read_line(r, "Xvfb's display number")
        r, w = os.pipe()
        self._servers.append(self._spawn("dbus", ["dbus-daemon", "--session", "--nofork", f"--print-address={w}",
                                                  f"--address=unix:dir={run}"], pass_fds=(w,)))
        os.close(w)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self._read_line(r, "the session bus's address")
        launcher = next((p for p in ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher")
                         if os.path.exists(p)), None)
        if launcher is None:
            raise BusError("at-spi-bus-launcher is missing: run scripts/setup.sh")
        self._servers.append(self._spawn("atspi", [launcher, "--launch-immediately"], env=self._environment()))
        session = Gio.DBusConnection.new_for_address_sync(
            self.env["DBUS_SESSION_BUS_ADDRESS"],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)

        def address():
            if self._servers[-1].poll() is not None:
                raise BusError(f"at-spi-bus-launcher ended (logs in {self.dir})")
            try:
                reply = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                          GLib.VariantType("(s)"), Gio.DBusCallFlags.NO_AUTO_START, 2000, None)
                return reply.unpack()[0]
            except GLib.Error:
                return None
        a11y = self.wait_for(address, "the accessibility bus's address")
        session.close_sync(None)
        self._watch_keys(a11y)
        # libatspi reads the addresses from this process's environment when it
        # first connects. The programs find the accessibility bus through the
        # session bus, as on a desktop (Qt 6.4 given the address alone stays off it).
        os.environ.update(self.env)
        os.environ["AT_SPI_BUS_ADDRESS"] = a11y
        Atspi.init()
        ms = int(self.timeout * 1000)
        Atspi.set_timeout(ms, ms)
        # Its cache would go stale between the pumps: every value is asked afresh.
        desktop = Atspi.get_desktop(0)
        _call(lambda: desktop.set_cache_mask(Atspi.Cache.NONE))
        for kind in EVENTS:
            listener = Atspi.EventListener.new(self._on_event)
            if not listener.register(kind):
                raise BusError(f"cannot listen to {kind}")
            self._listeners.append(listener)

    def _watch_keys(self, address):
        """Watches, as a monitor of the accessibility bus, the key events the
        programs report to the registry and the registry's answers. A Qt
        program holds every key press and release it gets until the registry
        has answered its report (a screen reader may take the key), then
        handles it; a shortcut (Alt+C opening a menu) is acted upon at once,
        unheld. So a modifier pressed just before the key of its shortcut can
        reach the program after the shortcut's effect (a late Alt press closes
        the menu its Alt+C opened) when the registry answers slowly, as on a
        loaded machine. keys() waits for each modifier to be reported and
        answered before it presses the next key."""
        conn = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
        me = conn.get_unique_name()

        def watched(_conn, message, incoming):
            # Called on GDBus's own thread. What the bus sends this connection
            # itself goes on; the monitored copies stop here.
            if not incoming or message.get_destination() == me:
                return message
            kind = message.get_message_type()
            with self._key_lock:
                if kind == Gio.DBusMessageType.METHOD_CALL:
                    body = message.get_body()
                    event = body.unpack()[0] if body is not None and body.n_children() else None
                    if event is not None and len(event) >= 2:
                        self._key_reports.append([message.get_sender(), message.get_serial(), event[0], event[1], False])
                else:
                    answered = (message.get_destination(), message.get_reply_serial())
                    for report in reversed(self._key_reports):
                        if (report[0], report[1]) == answered:
                            report[4] = True
                            break
            return None
        conn.add_filter(watched)
        registry = "sender='org.a11y.atspi.Registry'"
        rules = ["type='method_call',interface='org.a11y.atspi.DeviceEventController',member='NotifyListenersSync'",
                 f"type='method_return',{registry}", f"type='error',{registry}"]
        conn.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.Monitoring",
                       "BecomeMonitor", GLib.Variant("(asu)", (rules, 0)), None, Gio.DBusCallFlags.NONE,
                       int(self.timeout * 1000), None)
        self._key_watch = conn

    def _environment(self, extra=None):
        env = dict(os.environ)
        for k in ("WAYLAND_DISPLAY", "SESSION_MANAGER", "XAUTHORITY", "DESKTOP_SESSION", "XDG_SESSION_TYPE",
                  "AT_SPI_BUS_ADDRESS"):
            env.pop(k, None)
        env.update(self.env)
        for k, v in (extra or {}).items():
            if v is None:
                env.pop(k, None)
            else:
                env[k] = str(v)
        return env

    def stop(self):
        """Ends every program and server of the session, by PID. Idempotent."""
        for p in reversed(self.programs):
            p.kill()
        if self._listeners:
            for listener, kind in zip(self._listeners, EVENTS):
                _call(lambda listener=listener, kind=kind: listener.deregister(kind))
            self._listeners = []
        if self._key_watch is not None:
            _call(lambda: self._key_watch.close_sync(None))
            self._key_watch = None
        left = []
        for p in reversed(self._servers):
            left += _stop_family({p.pid: self._roots.get(p.pid, 0)}, reap=[p])
        self._servers = []
        left += _stop_family(self._roots)
        for p in self._helpers:
            for pipe in (p.stdin, p.stdout):
                if pipe is not None and not pipe.closed:
                    pipe.close()
            p.poll()
        self._helpers = []
        if self._guard is not None:
            if self.keep:
                self._guard.stdin.write("keep\n")
            self._guard.stdin.close()
            self._guard.wait()
            self._guard = None
        if self._trace_file is not None:
            self._trace_file.close()
            self._trace_file = None
        if self.dir and not self.keep:
            shutil.rmtree(self.dir, ignore_errors=True)
        elif self.dir:
            print(f"bus: the session's folder is kept: {self.dir}", file=sys.stderr)
        self.dir = None
        if left:
            print(f"bus: processes left alive: {left}", file=sys.stderr)

    # -- programs

    def launch(self, argv, env=None, name=None, cwd=None):
        """Starts a program on the session's display and buses, with the
        accessibility switched on, and returns it once its first window shows."""
        extra = {"QT_QPA_PLATFORM": "xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1"}
        extra.update(env or {})
        name = name or os.path.basename(argv[0])
        proc = self._spawn(f"{name}-{len(self.programs)}", list(argv), env=self._environment(extra))
        program = Program(self, proc, name, os.path.join(self.dir, f"{name}-{len(self.programs)}.log"))
        self.programs.append(program)
        program._attach()
        return program

    def run_helper(self, name, argv, env=None):
        """Starts a helper program (not on the bus: a bench, a file writer),
        its standard input and output joined to this process, its standard
        error in the session's NAME.log; it is ended with the session."""
        p = self._spawn(name, list(argv), env=self._environment(env), stdin=subprocess.PIPE,
                        stdout=subprocess.PIPE)
        self._helpers.append(p)
        return p

    def read_line(self, helper, what):
        """A line of a helper's output, waited for up to the session's time-out."""
        if not select.select([helper.stdout], [], [], self.timeout)[0]:
            raise Timeout(f"timed out waiting for {what}")
        return helper.stdout.readline().decode()

    # -- waiting and listening

    def wait_for(self, condition, what, timeout=None):
        """Waits, delivering the bus's events, until condition() gives a true
        value, and returns it; Timeout names `what` (a text, or a function
        giving it, called only then)."""
        deadline = time.monotonic() + (self.timeout if timeout is None else timeout)
        while True:
            _pump()
            result = condition()
            if result:
                return result
            if time.monotonic() >= deadline:
                message = f"timed out waiting for {what() if callable(what) else what}"
                self.trace(message)
                for p in self.programs:
                    if p.running():
                        try:
                            self.trace(f"the windows of {p.name} then:\n{p.dump()}")
                        except BusError as e:
                            self.trace(f"the windows of {p.name} could not be read: {e}")
                raise Timeout(message)
            time.sleep(0.01)

    def _on_event(self, event):
        heard = Heard(event.type, event.detail1, event.detail2)
        # In the list first: reading the object asks the program, and the
        # events that come meanwhile are delivered inside this call.
        self._events.append(heard)
        spoken = event.type in SPOKEN_NOW and (event.detail1 == 1 or not event.type.startswith("object:state"))
        if event.source is not None:
            heard.source = Said(Node(event.source), now=spoken)
        if event.type == "object:active-descendant-changed" and isinstance(event.any_data, Atspi.Accessible):
            heard.child = Said(Node(event.any_data))
        elif event.type.startswith("object:text-changed") and isinstance(event.any_data, str):
            heard.text = event.any_data
        if heard.is_focus:
            self._last_focus = heard.said.node
        if self._trace_file is not None:
            self.trace(f"heard {heard!r}" if spoken or heard.child is not None else
                       f"heard {heard.kind}({heard.detail1},{heard.detail2}) "
                       f"{_call(lambda: event.source.path, '') if event.source is not None else ''}")

    def trace(self, what):
        """A line of the session's harness.log: what the harness did and heard,
        with the time, for a failure's post-mortem (BRELTO_BUS_KEEP=1 keeps it)."""
        if self._trace_file is not None:
            self._trace_file.write(f"{time.monotonic() - self._t0:9.3f} {what}\n")
            self._trace_file.flush()

    def mark(self):
        """Starts a new span of listening: heard() gives what comes after."""
        _pump()
        self._mark = len(self._events)

    def heard(self, settle=True):
        """The events heard since the last key (or mark()), once the programs
        have handled what they were sent."""
        if settle:
            self.settle()
        return list(self._events[self._mark:])

    def settle(self, rounds=3):
        """Waits until every running program has handled what it was sent and
        has sent the events of it: a call that each program answers from its
        main thread, after what it was handling; the events it sent before
        the answer come before the answer. A few rounds, one after another,
        for the work a handler leaves for later on the same thread. A program
        that sends events all the time (a window polling a board) does not
        hold it, as waiting for silence would."""
        for _ in range(rounds):
            for p in self.programs:
                if p.running():
                    _call(p.node.get_role)
            _pump()

    def _xdotool(self, *args):
        self.trace(f"xdotool {' '.join(map(str, args))}")
        r = subprocess.run(["xdotool", *map(str, args)], env=self._environment(), capture_output=True,
                           timeout=self.timeout)
        if r.returncode != 0:
            raise BusError(f"xdotool {' '.join(map(str, args))}: {r.stderr.decode().strip()}")
        return r.stdout.decode()

    def keys(self, *keys, until=None):
        """Presses keys as the keyboard does (xdotool names: "ctrl+Tab",
        "ctrl+shift+Tab", "alt+f", "Home") and returns the events heard since,
        once the program has handled them. `until`: a condition that shows the
        keys' effect (the page shown has changed, a window has opened), or
        "focus" (a move of the focus is heard), waited for first; give it
        where there is one, since the program reads the keys from the X server
        and the harness's calls from the bus, and on a loaded machine the keys
        may come later than the calls. Where a key has no effect to wait for
        (Tab on a window's only control), "taken": each key's press reported
        by the program and answered (see _watch_keys), for keys the program
        handles itself: a shortcut (Alt+C, a window's own key), acted upon
        before any report, is never reported. A chord is pressed as a person
        presses it: each modifier down and taken by the program (see
        _watch_keys) before the next key, then the key, then the modifiers up."""
        self.mark()
        seen = self._reports()
        for chord in keys:
            *modifiers, key = chord.split("+")
            for modifier in modifiers:
                self._press_modifier(modifier)
            self._xdotool("key", "--delay", "40", key)
            if modifiers:
                self._xdotool("keyup", *reversed(modifiers))
        if until == "taken":
            self._await_presses(seen, len(keys), " ".join(keys))
            until = None
        if until == "focus":
            mark = self._mark
            until = lambda: any(e.is_focus for e in self._events[mark:])  # noqa: E731
        if until is not None:
            self.wait_for(until, lambda: f"the effect of {' '.join(keys)}; heard meanwhile: "
                          f"{self._events[self._mark:][-20:]}")
        return self.heard()

    def _reports(self):
        with self._key_lock:
            return len(self._key_reports)

    def _await_presses(self, seen, count, what):
        """Waits until the programs have reported `count` presses of keys
        other than modifiers since the report `seen` and had them answered
        (a program holds each key it gets until then, in order): what the
        keys did is then handled once settle() has gone round, which heard()
        does."""
        def taken():
            with self._key_lock:
                return sum(1 for r in self._key_reports[seen:]
                           if r[2] == 0 and r[3] not in MODIFIER_KEYSYMS and r[4]) >= count
        self.wait_for(taken, f"a program to take {what} (the reports of the presses to the accessibility "
                      "registry, answered)")

    def _press_modifier(self, modifier):
        """Holds a modifier key down and waits until the program has taken
        it: its report of the press to the registry answered, then settle(),
        whose calls the program answers after the answer's work (the press
        handled), which came to it first."""
        seen = self._reports()
        self._xdotool("keydown", modifier)

        def taken():
            with self._key_lock:
                return any(r[2] == 0 and r[3] in MODIFIER_KEYSYMS and r[4] for r in self._key_reports[seen:])
        self.wait_for(taken, f"a program to take the key {modifier} (its report of the press to the "
                      "accessibility registry, answered)")
        self.trace(f"{modifier} taken")
        self.settle()

    def type_text(self, text):
        """Types text into the focused control; returns the events heard."""
        self.mark()
        self._xdotool("type", "--delay", "40", "--", text)
        return self.heard()

    def click(self, node, button=1):
        """Clicks the middle of an object with the mouse; returns the events heard."""
        x, y, w, h = node.extents
        if w <= 0 or h <= 0:
            raise BusError(f"{node!r} has no area on the screen to click")
        self.mark()
        self._xdotool("mousemove", x + w // 2, y + h // 2, "click", button)
        return self.heard()

    def focused(self):
        """The object that has the keyboard focus now (a view, not its item),
        or None: the last one heard taking it when it still has it, else the
        one found with the focused state in the programs' showing windows."""
        self.settle()
        last = self._last_focus
        if last is not None and {"focused", "showing"} <= last.states:
            return last
        for p in self.programs:
            if not p.running():
                continue
            for w in sorted(p.windows(), key=lambda w: "active" not in w.states):
                for n in w.walk():
                    if "focused" in n.states:
                        return n
        return None


# ---------------------------------------------------------------- programs


class Program:
    """A program started by the session, seen on the accessibility bus."""

    def __init__(self, session, proc, name, log):
        self.session = session
        self.proc = proc
        self.name = name
        self.log = log
        self.node = None
        self.main = None  # the first window it showed

    def __repr__(self):
        return f"<{self.name} pid {self.proc.pid}>"

    def running(self):
        return self.proc.poll() is None

    def output(self):
        """What the program wrote on its standard output and error so far."""
        try:
            with open(self.log, "rb") as f:
                return f.read().decode(errors="replace")
        except OSError:
            return ""

    def _attach(self):
        desktop = Atspi.get_desktop(0)

        def ours():
            if not self.running():
                raise BusError(f"{self.name} ended with {self.proc.returncode} before it joined the "
                               f"accessibility bus:\n{self.output()[-3000:]}")
            pids = set(_family({self.proc.pid: self.session._roots.get(self.proc.pid, 0)}))
            for i in range(max(_call(desktop.get_child_count, 0) or 0, 0)):
                app = _call(lambda i=i: desktop.get_child_at_index(i))
                if app is not None and _call(app.get_process_id) in pids:
                    return app
            return None
        self.node = self.session.wait_for(ours, f"{self.name} to join the accessibility bus")
        _call(lambda: self.node.set_cache_mask(Atspi.Cache.NONE))
        self.main = self.session.wait_for(self.windows, f"a window of {self.name} to show")[0]
        # There is no window manager on the private display: the keyboard is
        # given to the new program's window as a window manager gives it. The
        # windows the program opens later it activates itself.
        self.activate(self.main.name)

    @property
    def root(self):
        return Node(self.node)

    def windows(self):
        """The showing top-level windows, newest first."""
        return [w for w in reversed(self.root.children) if w.showing]

    def window(self, name=None, role=None, timeout=None):
        """Waits for a showing top-level window by its title (text, regex or
        predicate) and role."""
        def probe():
            return next((w for w in self.windows() if _matches(name, w.name) and (role is None or w.role == role)),
                        None)
        return self.session.wait_for(
            probe, lambda: f"window {name!r} of {self.name}; showing: {[repr(w) for w in self.windows()]}", timeout)

    def find_all(self, name=None, role=None, within=None, showing=True, where=None):
        roots = [within] if within is not None else self.windows()
        return [n for r in roots for n in r.find_all(name, role, showing, where)]

    def find(self, name=None, role=None, within=None, showing=True, where=None, timeout=None):
        """Waits for an object by its name (text, regex or predicate) and role,
        in `within` or in every showing window."""
        return self.session.wait_for(
            lambda: next(iter(self.find_all(name, role, within, showing, where)), None),
            lambda: f"[{role}] {name!r} in {self.name}; the tree is:\n{self.dump(within)}", timeout)

    def click_menu(self, *path, within=None, until=None):
        """Chooses a menu item with the mouse: its menu in the menu bar of
        `within` (the main window), then each item of the path as its submenu
        shows; waits for `until` as keys() does, and returns the events heard
        from the first click on."""
        s = self.session
        s.mark()
        bar = self.find(role="menu bar", within=within or self.main)
        item = self.find(path[0], "menu item", within=bar)
        for name in path[1:] + (None,):
            x, y, w, h = item.extents
            s._xdotool("mousemove", x + w // 2, y + h // 2, "click", 1)
            if name is None:
                break
            item = self.find(name, "menu item", where=lambda n: n.extents[2] > 0)
        if until is not None:
            s.wait_for(until, f"the effect of the menu item {' > '.join(path)}")
        return s.heard()

    def dump(self, within=None):
        """The accessible tree of `within`, or of every showing window."""
        return "\n".join(r.dump() for r in ([within] if within is not None else self.windows()))

    # -- ending

    def _window_ids(self):
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid), "--name", ".*"],
                             env=self.session._environment(), capture_output=True, timeout=self.session.timeout)
        return [int(x) for x in out.stdout.split()]

    def x_window(self, title):
        """The X window of the program's showing window with this title."""
        for wid in self._window_ids():
            if self.session._xdotool("getwindowname", wid).rstrip("\n") == title:
                return wid
        raise BusError(f"no window titled {title!r} of {self.name} on the display")

    def activate(self, title):
        """Raises a window and gives it the keyboard, as a window manager does
        when the user picks it; returns the events heard."""
        self.session.mark()
        window = self.x_window(title)
        self.session._xdotool("windowraise", window)
        self.session._xdotool("windowfocus", "--sync", window)
        self.session.wait_for(lambda: any(w.name == title and "active" in w.states for w in self.windows()),
                              f"window {title!r} to become active")
        return self.session.heard()

    def close_window(self, title):
        """Asks the window with this title to close, as a window manager's
        close button does (there is none on the private display)."""
        _send_delete(self.session.env["DISPLAY"], self.x_window(title))

    def close(self, timeout=None):
        """Closes the main window as the user does and waits for the program
        to end: it must end well, with no report of the sanitizers."""
        if not self.main.showing:
            raise BusError(f"{self.name} shows no main window to close")
        self.close_window(self.main.name)
        self.ended(timeout)

    def ended(self, timeout=None):
        """Waits for the program to end, as it does once its main window is
        closed: it must end well, with 0 and no report of the sanitizers (a
        leak inside the accessibility stack's system libraries apart, see
        sanitizer_failure)."""
        try:
            code = self.proc.wait(self.session.timeout if timeout is None else timeout)
        except subprocess.TimeoutExpired:
            raise Timeout(f"{self.name} did not end after its main window was closed") from None
        failure = sanitizer_failure(self.output(), code)
        if failure:
            raise BusError(f"{self.name}: {failure}")

    def kill(self):
        _stop_family({self.proc.pid: self.session._roots.get(self.proc.pid, 0)}, reap=[self.proc])


# ---------------------------------------------------------------- sanitizer reports

# What the sanitizers write when they find a fault.
SANITIZER_REPORTS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:")

# The exit code of a program whose leaks LeakSanitizer reports at its end
# (LEAK_OPTIONS), told apart from a program's own failure.
LEAK_EXIT = 23

# The sanitizers' options of the programs run on the bus: the leaks tests/lsan.supp
# names suppressed by LeakSanitizer, the exit code of a leak report; the
# accessibility stack's leaks are judged by sanitizer_failure, from lsan.supp here.
LEAK_OPTIONS = f"exitcode={LEAK_EXIT}:print_suppressions=0"

# The accessibility stack's frames (the "leak:" lines of tests/bus/lsan.supp).
SYSTEM_LEAKS_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan.supp")


class StackFrames:
    """A "leak:" line of lsan.supp: the frames it holds to be the
    accessibility stack's. `library`: the start of a library file's name
    ("libdbus-1.so" for libdbus-1.so.3); with nothing else, every frame of
    that library. `function`: only its frames in functions whose name begins
    so ("QSpi"). `offset` and `build_id`: only the one frame at that address
    of that very build of the library, for a function the library does not
    name (a hidden symbol, and no debugging information)."""

    def __init__(self, library, function=None, offset=None, build_id=None):
        self.library, self.function, self.offset, self.build_id = library, function, offset, build_id

    def __repr__(self):
        what = self.function or (f"+{self.offset:#x} of build {self.build_id}" if self.offset is not None else "")
        return f"{self.library}{' ' + what if what else ''}"

    def holds(self, frame):
        path, offset = _frame_place(frame)
        if path is None or not os.path.basename(path).startswith(self.library):
            return False
        if self.function is not None:
            return (_frame_function(frame) or "").startswith(self.function)
        if self.offset is not None:
            return offset == self.offset and _build_id(path) == self.build_id
        return True


def system_leak_libraries(path=SYSTEM_LEAKS_FILE):
    """The StackFrames of the "leak:" lines of `path` (comments and blanks
    left out): "leak:<library>", "leak:<library> <function name's start>",
    "leak:<library> +0x<offset> <build ID>"."""
    held = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            kind, _, rest = line.partition(":")
            words = rest.split()
            if kind != "leak" or not words or len(words) > 3:
                raise BusError(f"{path}: not a leak's frames: {line!r}")
            if len(words) == 1:
                held.append(StackFrames(words[0]))
            elif len(words) == 2 and not words[1].startswith("+"):
                held.append(StackFrames(words[0], function=words[1]))
            elif len(words) == 3 and re.fullmatch(r"\+0x[0-9a-fA-F]+", words[1]) and \
                    re.fullmatch(r"[0-9a-f]{16,}", words[2]):
                held.append(StackFrames(words[0], offset=int(words[1][1:], 16), build_id=words[2]))
            else:
                raise BusError(f"{path}: not a leak's frames: {line!r}")
    return held


def _frame_place(frame):
    """The file and offset of the library a stack frame of a sanitizer's
    report lies in ("(/lib/x86_64-linux-gnu/libdbus-1.so.3+0x211bf)"), or
    (None, None) when the frame names a source file instead (the program's
    own code, a library with its debugging information)."""
    m = re.search(r"\(([^()\s]+)\+0x([0-9a-fA-F]+)\)\s*$", frame)
    return (m.group(1), int(m.group(2), 16)) if m else (None, None)


def _frame_library(frame):
    """The file's name of the library a frame lies in, or None (see _frame_place)."""
    path, _ = _frame_place(frame)
    return os.path.basename(path) if path else None


def _frame_function(frame):
    """The function a frame names ("#1 0x7f in QSpiAccessibleBridge::updateStatus() (...)"), or None."""
    m = re.match(r"#\d+\s+0x[0-9a-fA-F]+\s+in\s+(.+?)\s+(\(|\S+:\d+)", frame)
    return m.group(1) if m else None


_BUILD_IDS = {}


def _build_id(path):
    """The GNU build ID of a library's file (its note), or None."""
    if path not in _BUILD_IDS:
        try:
            notes = subprocess.run(["readelf", "-n", path], capture_output=True, text=True, timeout=60).stdout
            m = re.search(r"Build ID:\s*([0-9a-f]+)", notes)
            _BUILD_IDS[path] = m.group(1) if m else None
        except (OSError, subprocess.SubprocessError):
            _BUILD_IDS[path] = None
    return _BUILD_IDS[path]


def _program_frame(frame):
    """A frame of the program's own code: a source file (ours have their
    debugging information, the system's libraries none) or the program's
    file; not a shared library's, nor one the unwinder could not place."""
    if _allocator(frame) or "(<unknown module>)" in frame:
        return False
    library = _frame_library(frame)
    return library is None or ".so" not in library


def _allocator(frame):
    """A frame of the sanitizer's own allocator (malloc, calloc, new...), on top of every leak's stack."""
    library = _frame_library(frame) or ""
    return "/libsanitizer/" in frame or "/compiler-rt/" in frame or library.startswith(("libasan.", "libclang_rt.asan"))


def leaks(output):
    """The leaks of LeakSanitizer's report in `output`: (header, [frames]) each."""
    found = []
    for line in output.splitlines():
        if re.match(r"^(Direct|Indirect) leak of ", line):
            found.append((line.strip(), []))
        elif found and re.match(r"^\s+#\d+ ", line):
            found[-1][1].append(line.strip())
    return found


def system_leak(frames, libraries):
    """Whether a leak lies wholly inside the accessibility stack: every frame
    under the allocator's held by one of `libraries` (StackFrames, or a
    library's name for all its frames). A frame of the program (a source
    file of ours) or of anything else makes it the program's. LeakSanitizer
    records a stack only down to the first frame it cannot unwind, which is
    where a library built without frame pointers (libdbus-1, libQt6Gui)
    calls the allocator, so such a leak shows only that library's frames; a
    leak of our code shows ours."""
    held = [StackFrames(lib) if isinstance(lib, str) else lib for lib in libraries]
    below = list(frames)
    while below and _allocator(below[0]):
        below.pop(0)
    return bool(below) and all(any(h.holds(f) for h in held) for f in below)


def sanitizer_failure(output, code, libraries=None):
    """Why a program that ended with `code` and wrote `output` failed, or
    None: a report of AddressSanitizer or UndefinedBehaviorSanitizer, a leak
    of the program, an exit code other than 0. A report whose every leak lies
    wholly inside the accessibility stack (tests/bus/lsan.supp, see
    system_leak) is theirs, not the program's: with it, the leak report's
    exit code is an end as good as 0. An indirect leak is a block that only
    another leaked block holds (a key event's text, held by the bridge's copy
    of the event): when the report has direct leaks and every one of them is
    the stack's, what they hold is theirs too, its own frames often cut short
    (a library without frame pointers called the allocator), unless one of
    them is the program's."""
    for report in ("ERROR: AddressSanitizer", "runtime error:"):
        if report in output:
            return f"{report}\n{output[-6000:]}"
    if "ERROR: LeakSanitizer" in output:
        found = leaks(output)
        libraries = system_leak_libraries() if libraries is None else libraries
        direct = [(header, frames) for header, frames in found if header.startswith("Direct")]
        ours = [(header, frames) for header, frames in direct if not system_leak(frames, libraries)]
        for header, frames in found:
            if header.startswith("Indirect") and not system_leak(frames, libraries) and \
                    (not direct or ours or any(_program_frame(f) for f in frames)):
                ours.append((header, frames))
        if ours or not found:
            shown = "\n\n".join("\n".join([header] + frames) for header, frames in ours)
            return f"ERROR: LeakSanitizer: {len(ours)} leaks of the program\n{shown or output[-6000:]}"
        if code == LEAK_EXIT:
            return None
    if code != 0:
        return f"ended with {code}:\n{output[-3000:]}"
    return None


def _send_delete(display, window):
    """Sends WM_DELETE_WINDOW to an X window, as a window manager does."""
    x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]

    class XEvent(ctypes.Union):
        _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(XEvent)]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    d = x.XOpenDisplay(display.encode())
    if not d:
        raise BusError(f"cannot open the display {display}")
    try:
        ev = XEvent()
        ev.xclient.type = 33  # ClientMessage
        ev.xclient.window = window
        ev.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
        ev.xclient.format = 32
        ev.xclient.l[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
        x.XSendEvent(d, window, 0, 0, ctypes.byref(ev))
        x.XSync(d, 0)
    finally:
        x.XCloseDisplay(d)
