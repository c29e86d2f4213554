"""A display of its own in front of the X server, for the checks of a connection that ends at a chosen moment: it
passes each connection of its clients on to the server and back (with the descriptors that the shared-memory
extensions send along), and ends every connection of its clients, as the X server's end would, either at a request
of a kind chosen (its major opcode), before passing it on, so that the client that made it waits for an answer that
never comes; or once told, after giving the clients the server's words that it was told to hold back, so that a
client reads them with its connections gone. Other programs (the window manager, xdotool) use the X server itself,
which goes on."""
import array
import os
import socket
import struct
import threading

SOCKETS = "/tmp/.X11-unix"
# The core requests that the checks name (the X protocol's major opcodes).
OPCODES = {"GetWindowAttributes": 3, "GetGeometry": 14, "QueryTree": 15, "InternAtom": 16, "GetAtomName": 17,
           "GetProperty": 20, "GetSelectionOwner": 23, "GrabPointer": 26, "GrabKeyboard": 31, "QueryPointer": 38,
           "TranslateCoords": 40, "GetInputFocus": 43, "QueryKeymap": 44, "QueryExtension": 98,
           "GetKeyboardMapping": 101, "GetPointerControl": 106, "GetModifierMapping": 119}
MOST_DESCRIPTORS = 16


def send(destination, data, descriptors):
    """The data and the descriptors that came with it, which are then closed here."""
    try:
        if data or descriptors:
            rights = [(socket.SOL_SOCKET, socket.SCM_RIGHTS, descriptors)] if descriptors else []
            sent = destination.sendmsg([data], rights)
            destination.sendall(data[sent:])
    except OSError:
        pass
    for descriptor in descriptors:
        os.close(descriptor)


def shut(end):
    try:
        end.shutdown(socket.SHUT_RDWR)
    except OSError:
        pass
    end.close()


class Requests:
    """The requests in a client's stream of words, found as they pass: after the connection's opening (its header,
    the authorisation's name and data), each request begins with its major opcode and its length in words (0: a
    longer request, whose length follows as a second word)."""

    def __init__(self):
        self.opening = True
        self.little = True
        self.head = b""  # the start of the next request (or the opening) not yet whole
        self.left = 0  # bytes of the current request still to pass

    def starts(self, data):
        """The opcodes of the requests that begin in the data, each with its offset there (0 for one begun before)."""
        found = []
        at = 0
        while at < len(data):
            if self.left:
                step = min(self.left, len(data) - at)
                self.left -= step
                at += step
                continue
            start = at - len(self.head)
            while len(self.head) < self.head_size() and at < len(data):
                take = min(self.head_size() - len(self.head), len(data) - at)
                self.head += data[at:at + take]
                at += take
            if len(self.head) < self.head_size():
                break
            if self.opening:
                self.little = self.head[0:1] == b"l"
                name, auth = self.words("HH", self.head[6:10])
                self.left = (name + 3) // 4 * 4 + (auth + 3) // 4 * 4
                self.opening = False
            else:
                length = self.words("H", self.head[2:4])[0] or self.words("I", self.head[4:8])[0]
                found.append((self.head[0], max(start, 0)))
                self.left = max(length * 4 - len(self.head), 0)
            self.head = b""
        return found

    def head_size(self):
        """The bytes that say what comes: the opening's header, a request's first word, or two of a longer one."""
        if self.opening:
            return 12
        if len(self.head) >= 4 and self.words("H", self.head[2:4])[0] == 0:
            return 8
        return 4

    def words(self, layout, data):
        return struct.unpack(("<" if self.little else ">") + layout, data)


class CuttingDisplay:
    """The first display number from the one given that is free, in front of the X server that DISPLAY names."""

    def __init__(self, first):
        self.server = os.path.join(SOCKETS, "X" + os.environ["DISPLAY"].lstrip(":").split(".")[0])
        self.lock = threading.Lock()
        self.pairs = []
        self.armed = None  # the kind of request that ends the connections, and which of them
        self.ended = threading.Event()
        self.held = None  # while the server's words to the clients are held back: what each client has not been given
        os.makedirs(SOCKETS, exist_ok=True)
        for number in range(first, first + 100):
            listeners = self.listen(number)
            if listeners:
                self.listeners = listeners
                self.display = ":%d" % number
                for listener in listeners:
                    threading.Thread(target=self.accept, args=(listener,), daemon=True).start()
                return
        raise RuntimeError("no display number free from :%d" % first)

    def listen(self, number):
        """The display's sockets, where clients look for it (the abstract name first, then the file), and its lock
        file, as an X server makes them, so that no server takes the number meanwhile; none where the number is
        taken."""
        lock = "/tmp/.X%d-lock" % number
        try:
            descriptor = os.open(lock, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
        except FileExistsError:
            return None
        os.write(descriptor, b"%10d\n" % os.getpid())
        os.close(descriptor)
        self.lock_file, self.path = lock, os.path.join(SOCKETS, "X%d" % number)
        listeners = []
        try:
            for name in ("\0" + self.path, self.path):
                listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                listeners.append(listener)
                if name == self.path and os.path.exists(self.path):
                    os.unlink(self.path)  # left by a server that ended without its lock file
                listener.bind(name)
                listener.listen(16)
        except OSError:  # a server without a lock file holds the abstract name
            for listener in listeners:
                listener.close()
            os.unlink(lock)
            return None
        return listeners

    def cut_at(self, opcode, nth=1):
        """From now on, the nth request of that kind (of any kind, for None) ends every connection."""
        with self.lock:
            self.armed = (opcode, nth)

    def hold(self):
        """From now on, what the X server sends is held back from the clients until the end."""
        with self.lock:
            self.held = {}

    def holds_something(self):
        with self.lock:
            return bool(self.held)

    def accept(self, listener):
        while not self.ended.is_set():
            try:
                client, _ = listener.accept()
            except OSError:
                return
            server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            server.connect(self.server)
            with self.lock:
                if self.ended.is_set():
                    client.close()
                    server.close()
                    return
                self.pairs.append((client, server))
            threading.Thread(target=self.pass_on, args=(client, server, Requests()), daemon=True).start()
            threading.Thread(target=self.pass_on, args=(server, client, None), daemon=True).start()

    def pass_on(self, source, destination, requests):
        room = socket.CMSG_SPACE(MOST_DESCRIPTORS * array.array("i").itemsize)
        while True:
            try:
                data, extra, _, _ = source.recvmsg(65536, room)
            except OSError:
                data, extra = b"", []
            descriptors = array.array("i")
            for level, kind, value in extra:
                if level == socket.SOL_SOCKET and kind == socket.SCM_RIGHTS:
                    descriptors.frombytes(value[:len(value) - len(value) % descriptors.itemsize])
            if not data:
                self.close_pair(source)
                return
            if requests is None and self.held_back(destination, data, descriptors):
                continue
            end = self.cut_point(data, requests)
            send(destination, data[:end], descriptors)
            if end < len(data):
                self.end()
                return

    def held_back(self, client, data, descriptors):
        with self.lock:
            if self.held is None:
                return False
            self.held.setdefault(client, []).append((data, descriptors))
            return True

    def cut_point(self, data, requests):
        """How much of the data passes: all of it, or what comes before the request that the arming waits for."""
        if requests is None:
            return len(data)
        with self.lock:
            for opcode, offset in requests.starts(data):
                if self.armed and self.armed[0] in (opcode, None):
                    kind, left = self.armed
                    self.armed = (kind, left - 1) if left > 1 else None
                    if left == 1:
                        return offset
        return len(data)

    def close_pair(self, either):
        with self.lock:
            pair = [p for p in self.pairs if either in p]
            self.pairs = [p for p in self.pairs if either not in p]
        for end in (pair[0] if pair else ()):
            shut(end)

    def end(self):
        """Every connection ended and no more taken: the display is gone. What was held back reaches its clients
        last, once every other connection has ended, as the last words of a server that ends: a client reads them
        with its other connections gone already."""
        with self.lock:
            self.ended.set()
            pairs, self.pairs = self.pairs, []
            held, self.held = self.held or {}, None
        self.close_listener()
        for client, server in pairs:
            shut(server)
            if client not in held:
                shut(client)
        for client, words in held.items():
            for data, descriptors in words:
                send(client, data, descriptors)
            shut(client)

    def close_listener(self):
        for listener in self.listeners:
            listener.close()
        try:
            os.unlink(self.path)
        except OSError:
            pass
        try:
            os.unlink(self.lock_file)
        except OSError:
            pass

    def close(self):
        self.end()
