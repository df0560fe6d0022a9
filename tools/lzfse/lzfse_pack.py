#!/usr/bin/python3
"""An LZFSE encoder for the stand-in resources and the decoder's test streams.

    from lzfse_pack import pack
    pack(data, kind="auto")    # kind: auto, stored, lzvn, fse (packed header), fse-plain

The format (the platform's LZFSE compression) is a sequence of blocks ended by "bvx$":
stored blocks "bvx-", LZVN blocks "bvxn" and entropy-coded blocks with a plain ("bvx1")
or packed ("bvx2") header; core/lzfse/ describes each. "auto" writes entropy-coded
blocks, or a stored block where that is smaller. Matches are found greedily through a
table of the last position of each four-byte prefix and may reach into earlier blocks.

Deterministic: the same input and kind always give the same bytes.
"""
import struct

L_EXTRA = [0] * 16 + [2, 3, 5, 8]
M_EXTRA = [0] * 16 + [3, 5, 8, 11]
D_EXTRA = [0] * 4 + [s // 4 for s in range(4, 64)]
LITERAL_STATES, L_STATES, M_STATES, D_STATES = 1024, 64, 64, 256
LITERALS_PER_BLOCK, MATCHES_PER_BLOCK = 40000, 10000
MAX_L, MAX_M = 315, 2359
FSE_MAX_DISTANCE, LZVN_MAX_DISTANCE = 262139, 65535
MIN_MATCH = 4


def bases(extra):
    out, next_value = [], 0
    for bits in extra:
        out.append(next_value)
        next_value += 1 << bits
    return out


L_BASE, M_BASE, D_BASE = bases(L_EXTRA), bases(M_EXTRA), bases(D_EXTRA)


def symbol_of(value, base):
    """The symbol whose range holds value, with its extra bits' value."""
    symbol = len(base) - 1
    while base[symbol] > value:
        symbol -= 1
    return symbol, value - base[symbol]


# ---------------------------------------------------------------- matching

def sequences(data, max_distance, max_match=None):
    """(literal start, literal count, match length, distance) for the whole input; the
    last one has match length 0."""
    out = []
    last = {}
    n = len(data)
    position = 0
    literal_start = 0
    while position + MIN_MATCH <= n:
        key = data[position:position + MIN_MATCH]
        candidate = last.get(key)
        last[key] = position
        if candidate is not None and position - candidate <= max_distance:
            length = MIN_MATCH
            limit = n - position if max_match is None else min(n - position, max_match)
            while length < limit and data[candidate + length] == data[position + length]:
                length += 1
            out.append((literal_start, position - literal_start, length, position - candidate))
            for p in range(position + 1, min(position + length, n - MIN_MATCH + 1)):
                if length < 64 or p % 16 == 0:
                    last[data[p:p + MIN_MATCH]] = p
            position += length
            literal_start = position
        else:
            position += 1
    out.append((literal_start, n - literal_start, 0, 0))
    return out


# ---------------------------------------------------------------- bits

class ForwardBits:
    """Bits written from the least significant end up; the decoder reads them back from
    the top, so values are written in the reverse of their reading order."""

    def __init__(self):
        self.value = 0
        self.count = 0
        self.out = bytearray()

    def write(self, value, count):
        self.value |= value << self.count
        self.count += count
        while self.count >= 8:
            self.out.append(self.value & 0xFF)
            self.value >>= 8
            self.count -= 8

    def finish(self):
        """The segment and its final-bits field: the last byte holds 8 + final bits."""
        partial = self.count
        if partial:
            self.out.append(self.value & 0xFF)
        final_bits = 0 if partial == 0 else partial - 8
        return bytes(self.out), final_bits


def segment(chunks_in_reverse):
    """Writes (value, bit count) pairs given in the reverse of the reading order, after
    leading padding that makes the segment at least eight bytes long."""
    total = sum(count for _, count in chunks_in_reverse)
    bits = ForwardBits()
    padding = max(0, 64 - total)
    while padding > 0:
        step = min(padding, 32)
        bits.write(0, step)
        padding -= step
    for value, count in chunks_in_reverse:
        bits.write(value, count)
    return bits.finish()


# ---------------------------------------------------------------- entropy coding

def normalize(counts, states):
    """Frequencies adding up to `states`, every used symbol at least 1."""
    total = sum(counts)
    if total == 0:
        return [0] * len(counts)
    freq = [0 if c == 0 else max(1, c * states // total) for c in counts]
    while sum(freq) > states:
        i = max(range(len(freq)), key=lambda s: (freq[s], -s))
        freq[i] -= 1
    while sum(freq) < states:
        i = max(range(len(freq)), key=lambda s: (counts[s] * states - freq[s] * total, -s))
        freq[i] += 1
    return freq


class Coder:
    """The encoding side of one decoding table (core/lzfse/fse_tables.h)."""

    def __init__(self, freq, states):
        self.states = states
        self.symbol = {}
        start = 0
        for s, f in enumerate(freq):
            if f == 0:
                continue
            shift = 0
            while (f << shift) < states:
                shift += 1
            wide = ((2 * states) >> shift) - f
            self.symbol[s] = (start, f, shift, wide)
            start += f

    def encode(self, s, next_state):
        """The state that decodes `s` and moves to `next_state`, and the bits it reads."""
        start, f, shift, wide = self.symbol[s]
        if next_state >= (f << shift) - self.states:
            j = ((next_state + self.states) >> shift) - f
            base, count = ((f + j) << shift) - self.states, shift
        else:
            j = wide + (next_state >> (shift - 1))
            base, count = (j - wide) << (shift - 1), shift - 1
        return start + j, next_state - base, count


def frequency_codes(freq):
    bits = ForwardBits()
    for v in freq:
        if v < 2:
            bits.write(v << 1, 2)
        elif v < 4:
            bits.write(1 | (v - 2) << 2, 3)
        elif v < 8:
            bits.write(3 | (v - 4) << 3, 5)
        elif v < 24:
            bits.write(7 | (v - 8) << 4, 8)
        else:
            bits.write(15 | (v - 24) << 4, 14)
    data, _ = bits.finish()
    return data


def split_triples(data, seqs):
    """(literal bytes, L, M, D) with L <= 315 and M <= 2359."""
    out = []
    for start, count, length, distance in seqs:
        literals = data[start:start + count]
        while len(literals) > MAX_L:
            out.append((literals[:MAX_L], 0, 0))
            literals = literals[MAX_L:]
        first = min(length, MAX_M)
        out.append((literals, first, distance))
        length -= first
        while length > 0:
            piece = min(length, MAX_M)
            out.append((b"", piece, distance))
            length -= piece
    return [t for t in out if t[0] or t[1]]


def fse_block(triples, plain_header):
    literal_bytes = b"".join(t[0] for t in triples)
    padded = literal_bytes + literal_bytes[-1:] * ((-len(literal_bytes)) % 4)
    raw_size = len(literal_bytes) + sum(t[1] for t in triples)

    # Symbols in decoding order; D is 0 where it repeats the previous distance.
    lmd = []
    previous = None
    for literals, length, distance in triples:
        if length == 0:
            d_value = 0 if previous is not None else 1
        elif distance == previous:
            d_value = 0
        else:
            d_value = previous = distance
        lmd.append((symbol_of(len(literals), L_BASE), symbol_of(length, M_BASE), symbol_of(d_value, D_BASE)))

    l_counts, m_counts, d_counts, lit_counts = [0] * 20, [0] * 20, [0] * 64, [0] * 256
    for (ls, _), (ms, _), (ds, _) in lmd:
        l_counts[ls] += 1
        m_counts[ms] += 1
        d_counts[ds] += 1
    for b in padded:
        lit_counts[b] += 1
    l_freq, m_freq = normalize(l_counts, L_STATES), normalize(m_counts, M_STATES)
    d_freq, lit_freq = normalize(d_counts, D_STATES), normalize(lit_counts, LITERAL_STATES)

    # Literals: four interleaved states, encoded from the last literal back.
    coder = Coder(lit_freq, LITERAL_STATES)
    states = [0, 0, 0, 0]
    chunks = []
    for i in range(len(padded) - 1, -1, -1):
        lane = i % 4
        states[lane], value, count = coder.encode(padded[i], states[lane])
        chunks.append((value, count))
    literal_segment, literal_bits = segment(chunks)
    literal_states = states

    # Triples: L, M, D read in that order, each its state bits then its extra bits.
    coders = [Coder(l_freq, L_STATES), Coder(m_freq, M_STATES), Coder(d_freq, D_STATES)]
    lmd_states = [0, 0, 0]
    chunks = []
    for triple in reversed(lmd):
        for which in (2, 1, 0):
            symbol, extra = triple[which]
            extra_bits = (L_EXTRA, M_EXTRA, D_EXTRA)[which][symbol]
            lmd_states[which], value, count = coders[which].encode(symbol, lmd_states[which])
            chunks.append((value << extra_bits | extra, count + extra_bits))
    lmd_segment, lmd_bits = segment(chunks)

    freq = l_freq + m_freq + d_freq + lit_freq
    if plain_header:
        header = struct.pack("<4sIIIIIIi4Hi3H", b"bvx1", raw_size, len(literal_segment) + len(lmd_segment),
                             len(padded), len(lmd), len(literal_segment), len(lmd_segment), literal_bits,
                             *literal_states, lmd_bits, *lmd_states)
        header += struct.pack("<360H", *freq) + b"\0\0"
    else:
        codes = frequency_codes(freq)
        word0 = len(padded) | len(literal_segment) << 20 | len(lmd) << 40 | (literal_bits + 7) << 60
        word1 = (literal_states[0] | literal_states[1] << 10 | literal_states[2] << 20 | literal_states[3] << 30
                 | len(lmd_segment) << 40 | (lmd_bits + 7) << 60)
        word2 = (32 + len(codes)) | lmd_states[0] << 32 | lmd_states[1] << 42 | lmd_states[2] << 52
        header = struct.pack("<4sIQQQ", b"bvx2", raw_size, word0, word1, word2) + codes
    return header + literal_segment + lmd_segment


def fse_blocks(data, plain_header):
    triples = split_triples(data, sequences(data, FSE_MAX_DISTANCE))
    out = []
    block, literal_count = [], 0
    for triple in triples:
        if block and (len(block) == MATCHES_PER_BLOCK or literal_count + len(triple[0]) > LITERALS_PER_BLOCK - 3):
            out.append(fse_block(block, plain_header))
            block, literal_count = [], 0
        block.append(triple)
        literal_count += len(triple[0])
    if block:
        out.append(fse_block(block, plain_header))
    return out


# ---------------------------------------------------------------- LZVN

M_FIELD_LIMIT = {0: 7, 1: 5, 2: 3, 3: 1}   # the MMM values each LL leaves defined


def lzvn_code(data, seqs):
    code = bytearray()
    previous = None

    def literal_runs(literals):
        while literals:
            piece = literals[:271]
            if len(piece) >= 16:
                code.extend((0xE0, len(piece) - 16))
            else:
                code.append(0xE0 | len(piece))
            code.extend(piece)
            literals = literals[len(piece):]

    def repeats(length):
        while length > 0:
            piece = min(length, 271)
            if piece >= 16:
                code.extend((0xF0, piece - 16))
            else:
                code.append(0xF0 | piece)
            length -= piece

    for start, count, length, distance in seqs:
        literals = data[start:start + count]
        if length == 0:
            literal_runs(literals)
            continue
        keep = len(literals) % 4 if len(literals) % 4 else 0
        literal_runs(literals[:len(literals) - keep])
        literals = literals[len(literals) - keep:]
        L = len(literals)
        short = 3 + M_FIELD_LIMIT[L]
        if distance == previous and L == 0:
            repeats(length)
            continue
        if distance == previous:
            first = min(length, short)
            code.append(L << 6 | (first - 3) << 3 | 6)
            code.extend(literals)
        elif distance < 1536 and length <= short:
            first = length
            code.extend((L << 6 | (first - 3) << 3 | distance >> 8, distance & 0xFF))
            code.extend(literals)
        elif distance < 16384:
            first = min(length, 34)
            word = distance << 2 | ((first - 3) & 3)
            code.extend((0xA0 | L << 3 | (first - 3) >> 2, word & 0xFF, word >> 8))
            code.extend(literals)
        else:
            first = min(length, short)
            code.extend((L << 6 | (first - 3) << 3 | 7, distance & 0xFF, distance >> 8))
            code.extend(literals)
        previous = distance
        repeats(length - first)
    code.extend(b"\x06" + b"\0" * 7)
    return bytes(code)


def lzvn_blocks(data, block_size=1 << 20):
    out = []
    seqs = sequences(data, LZVN_MAX_DISTANCE)
    # One block per run of sequences up to about block_size output bytes.
    group, size = [], 0
    for seq in seqs:
        group.append(seq)
        size += seq[1] + seq[2]
        if size >= block_size:
            out.append(lzvn_block(data, group, size))
            group, size = [], 0
    if group and (size or not out):
        out.append(lzvn_block(data, group, size))
    return out


def lzvn_block(data, seqs, raw_size):
    code = lzvn_code(data, seqs)
    return struct.pack("<4sII", b"bvxn", raw_size, len(code)) + code


# ---------------------------------------------------------------- stream

def stored_blocks(data, block_size=1 << 20):
    return [struct.pack("<4sI", b"bvx-", len(data[i:i + block_size])) + data[i:i + block_size]
            for i in range(0, len(data), block_size)]


def pack(data, kind="auto"):
    data = bytes(data)
    if kind == "stored":
        blocks = stored_blocks(data)
    elif kind == "lzvn":
        blocks = lzvn_blocks(data) if data else []
    elif kind in ("fse", "fse-plain"):
        blocks = fse_blocks(data, kind == "fse-plain") if data else []
    elif kind == "auto":
        coded = b"".join(fse_blocks(data, False)) if data else b""
        blocks = [coded] if len(coded) < len(data) + 8 else stored_blocks(data)
    else:
        raise ValueError(f"unknown kind {kind}")
    return b"".join(blocks) + b"bvx$"
