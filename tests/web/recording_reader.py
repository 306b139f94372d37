"""A recording as the tests read it back: its header and, for each record, the clock index after
it and the events it brought (the desktop's format, hosts/replay/recording.h)."""

MAGIC = b'ZAPREC\x1a\n'
EVENT_NAMES = ['pointer', 'left down', 'left up', 'right down', 'right up', 'key down', 'key',
               'close']


class Reader:
    def __init__(self, data):
        self.data, self.at = data, 0

    def byte(self):
        value = self.data[self.at]
        self.at += 1
        return value

    def varint(self):
        value, shift = 0, 0
        while True:
            b = self.byte()
            value |= (b & 0x7F) << shift
            shift += 7
            if not b & 0x80:
                return value


def read_recording(data):
    """[(clock index, [(event name, details)])] for every whole record."""
    if not data.startswith(MAGIC):
        raise AssertionError('not a recording: %r' % data[:16])
    r = Reader(data)
    r.at = len(MAGIC) + 2
    clock = r.varint()
    records = []
    while r.at < len(data):
        start = r.at
        try:
            r.varint()  # the polls before it that brought nothing
            shape = r.byte()
            steps = 1 if shape & 1 else r.varint() if shape & 2 else 0
            if shape & 4:
                r.varint()
            count = shape >> 3
            if count == 31:
                count = r.varint()
            events = []
            for _ in range(count):
                kind = r.byte()
                details = ()
                if kind == 0:
                    details = (r.varint(), r.varint())
                elif kind == 6:
                    details = (r.byte(), r.byte())
                events.append((EVENT_NAMES[kind], details))
        except IndexError:
            r.at = start
            break
        clock += steps
        records.append((clock, events))
    return records
