"""What the windowed tests ask of the X server beyond xdotool, through libX11 itself (which SDL's
X11 driver needs anyway): the desktop's usable area, a window's frame, and a plain window of our
own to take the focus away from the game."""
import ctypes
import ctypes.util

_lib = ctypes.util.find_library("X11")
_x = ctypes.CDLL(_lib) if _lib else None
if _x:
    _x.XOpenDisplay.restype = ctypes.c_void_p
    _x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    _x.XDefaultRootWindow.restype = ctypes.c_ulong
    _x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    _x.XInternAtom.restype = ctypes.c_ulong
    _x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    _x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
                                      ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                      ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                      ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
    _x.XFree.argtypes = [ctypes.c_void_p]
    _x.XCreateSimpleWindow.restype = ctypes.c_ulong
    _x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                       ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
    _x.XStoreName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_char_p]
    _x.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    _x.XFlush.argtypes = [ctypes.c_void_p]
    _x.XCloseDisplay.argtypes = [ctypes.c_void_p]


def available():
    return _x is not None


class Display:
    def __init__(self):
        self._d = _x.XOpenDisplay(None)
        if not self._d:
            raise RuntimeError("cannot open the X display")
        self.root = _x.XDefaultRootWindow(self._d)

    def close(self):
        _x.XCloseDisplay(self._d)

    def cardinals(self, window, name):
        """A CARDINAL[] property of the window, as a list; empty when it is not set."""
        atom = _x.XInternAtom(self._d, name.encode(), 0)
        kind, fmt = ctypes.c_ulong(), ctypes.c_int()
        count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        if _x.XGetWindowProperty(self._d, window, atom, 0, 64, 0, 0, ctypes.byref(kind), ctypes.byref(fmt),
                                 ctypes.byref(count), ctypes.byref(after), ctypes.byref(data)) != 0 or not data:
            return []
        # Format 32 comes as C longs, whatever their width.
        values = list(ctypes.cast(data, ctypes.POINTER(ctypes.c_long))[:count.value]) if fmt.value == 32 else []
        _x.XFree(data)
        return values

    def usable_area(self):
        """The window manager's work area of the first desktop: x, y, width, height."""
        area = self.cardinals(self.root, "_NET_WORKAREA")
        return tuple(area[:4]) if len(area) >= 4 else None

    def frame_extents(self, window):
        """The frame round a client window: left, right, top, bottom."""
        extents = self.cardinals(window, "_NET_FRAME_EXTENTS")
        return tuple(extents[:4]) if len(extents) >= 4 else (0, 0, 0, 0)

    def open_window(self, title):
        """A plain window of our own, mapped; its id."""
        window = _x.XCreateSimpleWindow(self._d, self.root, 0, 0, 300, 200, 0, 0, 0xffffff)
        _x.XStoreName(self._d, window, title.encode())
        _x.XMapWindow(self._d, window)
        _x.XFlush(self._d)
        return window
