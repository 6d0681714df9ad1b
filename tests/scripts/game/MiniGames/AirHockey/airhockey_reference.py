#!/usr/bin/env python3
"""The air-hockey table's closed-form puck simulation, written again from its
rules, to check the harness's trace (AirHockeyTraceHarness.cs).

It reads the harness's trace for what is not the simulation's to decide: the
table's centre and axes as placed (turned a quarter round, its right axis
about world -z and its forward axis about world +x, as the engine's floats
give them) and the serves (the engine's seeded generator draws them).
Everything else -- the paddles' scripted paths, contacts, strikes, the
cool-down, the walls, goals and the speed cap -- it computes itself, step by
step, and compares every position and velocity component with the trace.

    airhockey_reference.py <harness trace> [--tolerance T] [--steps N]

Exit status 0 when all N steps agree within T, 1 otherwise.
"""
import argparse
import math
import struct
import sys

def f32(x):
    """x rounded to the nearest single-precision float. The game's runtime
    works an expression's arithmetic in double precision and rounds it to a
    float where it is stored, returned or passed on; the helpers below round
    where the game's vector and float operations do."""
    return struct.unpack("f", struct.pack("f", x))[0]


DT = f32(0.02)
PI = f32(3.14159265)
CONTACT = f32(0.3)
STILL = f32(0.05)
# The cool-down of 0.5 s, in fixed steps.
COOLDOWN_STEPS = 25
DAMPING = f32(0.9999899864)
MAX_SPEED = 10.0
SIDE_LIMIT, END_LIMIT, MOUTH = f32(0.65), 1.5, 0.125
SIDE_WALL, END_WALL = f32(0.64), f32(1.49)
HALF_LENGTH, HALF_WIDTH = f32(1.6), 0.75
KEPT, WALL_PUSH, STILL_PUSH = f32(0.7), 10.0, 100.0
MIN_IMPULSE, MAX_IMPULSE = 100.0, 500.0


# Vectors are (x, z) pairs on the table's plane; each component of a
# vector result is a float.
def add(a, b):
    return (f32(a[0] + b[0]), f32(a[1] + b[1]))


def sub(a, b):
    return (f32(a[0] - b[0]), f32(a[1] - b[1]))


def mul(a, s):
    return (f32(a[0] * s), f32(a[1] * s))


def div(a, s):
    return (f32(a[0] / s), f32(a[1] / s))


def dot(a, b):
    return f32(a[0] * b[0] + a[1] * b[1])


def length(a):
    return f32(math.sqrt(dot(a, a)))


def unit(a):
    n = length(a)
    return div(a, n) if n > 1e-5 else (0.0, 0.0)


def reflect(v, n):
    return add(mul(n, f32(-2.0 * dot(n, v))), v)


def clamp(x, lo, hi):
    return lo if x < lo else hi if x > hi else x


def segment_distance(p, a, b):
    """The distance of p from the segment a-b: from the nearer end when p
    lies beyond it, else from the segment's line."""
    w = unit(sub(b, a))
    if dot(w, unit(sub(p, a))) < 0.0:
        return length(sub(p, a))
    if dot(mul(w, -1.0), unit(sub(p, b))) < 0.0:
        return length(sub(p, b))
    d = sub(a, p)
    return length(sub(d, mul(w, dot(d, w))))


def line_intersection(p1, p2, p3, p4):
    """Where the line p1-p2 meets the line p3-p4 (worked in double precision,
    the determinant and the two cross terms rounded to floats); None when
    the lines are parallel."""
    det = f32((p1[0] - p2[0]) * (p3[1] - p4[1]) - (p1[1] - p2[1]) * (p3[0] - p4[0]))
    if det == 0.0:
        return None
    c1 = f32(p1[0] * p2[1] - p1[1] * p2[0])
    c2 = f32(p3[0] * p4[1] - p3[1] * p4[0])
    return (f32((c1 * (p3[0] - p4[0]) - (p1[0] - p2[0]) * c2) / det),
            f32((c1 * (p3[1] - p4[1]) - (p1[1] - p2[1]) * c2) / det))


def cross3(a, b):
    return (f32(a[1] * b[2] - a[2] * b[1]), f32(a[2] * b[0] - a[0] * b[2]), f32(a[0] * b[1] - a[1] * b[0]))


def cross_across(m, u):
    """Cross(Cross(m, u), m) for two vectors of the plane: the part of u
    across m."""
    m3, u3 = (m[0], 0.0, m[1]), (u[0], 0.0, u[1])
    c = cross3(cross3(m3, u3), m3)
    return (c[0], c[2])


def player_path(k):
    sx = f32(math.sin(2.0 * math.pi * k / 40.0))
    sz = f32(math.sin(2.0 * math.pi * k / 29.0))
    return (f32(f32(0.8) + f32(0.55) * sx), f32(0.5 * sz))


def computer_path(k):
    sx = f32(math.sin(2.0 * math.pi * k / 47.0 + 1.0))
    cz = f32(math.cos(2.0 * math.pi * k / 33.0))
    return (f32(f32(-0.8) + f32(0.55) * sx), f32(0.5 * cz))


class Paddle:
    def __init__(self, at):
        self.pos = at
        self.prev = at
        self.sharp_at = 0  # the first step in which the paddle may strike again

    def move(self, to):
        self.prev = self.pos
        self.pos = to


class Table:
    def __init__(self, centre, right, forward):
        self.c = centre
        self.right, self.forward = right, forward
        self.puck = centre
        self.v = (0.0, 0.0)
        self.force = (0.0, 0.0)
        self.player = Paddle(add(centre, (1.0, 0.0)))
        self.computer = Paddle(add(centre, (-1.0, 0.0)))
        self.goal = None
        self.step_number = 0

    def contact(self, paddle):
        moved = length(sub(paddle.pos, paddle.prev))
        if moved >= STILL:
            distance = segment_distance(self.puck, paddle.prev, paddle.pos)
        else:
            distance = length(sub(paddle.pos, self.puck))
        return distance < CONTACT, moved, distance

    def push_out(self, direction, depth):
        if depth > 0.0:
            self.puck = add(self.puck, mul(direction, f32(depth)))

    def hit(self, paddle, moved, distance):
        d = length(sub(self.puck, paddle.pos))
        if self.step_number < paddle.sharp_at:
            self.push_out(unit(sub(self.puck, paddle.pos)), f32(CONTACT - d))
            return
        if moved < STILL:
            n = unit(sub(self.puck, paddle.pos))
            self.v = reflect(self.v, n)
            self.force = add(self.force, mul(n, STILL_PUSH))
            self.push_out(n, f32(CONTACT - d))
        else:
            a = f32(f32(math.acos(f32(distance / CONTACT))) / PI)
            m = unit(sub(paddle.pos, paddle.prev))
            u = unit(sub(self.puck, paddle.prev))
            across = cross_across(m, u)
            if a <= 0.25:
                direction = unit(sub(self.puck, paddle.pos))
            else:
                direction = add(mul(m, a), mul(across, f32(1.0 - a)))
            direction = unit(direction)
            speed = f32(moved / DT)
            impulse = clamp(f32(a * 25.0 * speed * speed * 0.5), MIN_IMPULSE, MAX_IMPULSE)
            self.v = mul(direction, length(self.v))
            self.force = add(self.force, mul(direction, impulse))
            self.push_out(direction, f32(CONTACT - d + f32(0.01)))
        paddle.sharp_at = self.step_number + COOLDOWN_STEPS

    def step_puck(self):
        v_old = self.v
        v = mul(add(v_old, mul(self.force, DT)), DAMPING)
        if v[0] * v[0] + v[1] * v[1] > MAX_SPEED * MAX_SPEED:
            v = mul(unit(v), MAX_SPEED)
        self.v = v
        p0 = self.puck
        # The position moves by the velocity from before the step: the blend
        # of vOld / dt and v / dt over dt, taken at its start.
        rate = add(mul(div(v_old, DT), f32(DT - 0.0)), mul(div(v, DT), 0.0))
        p1 = add(p0, mul(rate, DT))
        self.force = (0.0, 0.0)
        r0, r1 = sub(p0, self.c), sub(p1, self.c)
        x, z = r1
        outside = z < -MOUTH or z > MOUTH
        inside = -MOUTH < z < MOUTH
        wall = None
        if z > SIDE_LIMIT:
            wall = (self.right, (-HALF_LENGTH, SIDE_WALL), (HALF_LENGTH, SIDE_WALL))
        elif z < -SIDE_LIMIT:
            wall = (mul(self.right, -1.0), (-HALF_LENGTH, -SIDE_WALL), (HALF_LENGTH, -SIDE_WALL))
        elif x < -END_LIMIT and outside:
            wall = (self.forward, (-END_WALL, -HALF_WIDTH), (-END_WALL, HALF_WIDTH))
        elif x > END_LIMIT and outside:
            wall = (mul(self.forward, -1.0), (END_WALL, -HALF_WIDTH), (END_WALL, HALF_WIDTH))
        elif inside and x < -END_LIMIT:
            self.goal = 0
        elif inside and x > END_LIMIT:
            self.goal = 1
        if wall is not None:
            normal, w0, w1 = wall
            point = line_intersection(r0, r1, w0, w1)
            if point is None:
                p1 = (clamp(p1[0], f32(self.c[0] - END_LIMIT), f32(self.c[0] + END_LIMIT)),
                      clamp(p1[1], f32(self.c[1] - SIDE_LIMIT), f32(self.c[1] + SIDE_LIMIT)))
            else:
                p1 = add(point, self.c)
            self.v = mul(reflect(self.v, normal), KEPT)
            self.force = add(self.force, mul(normal, WALL_PUSH))
        self.puck = p1

    def step(self, k):
        self.step_number = k
        self.player.move(add(self.c, player_path(k)))
        self.computer.move(add(self.c, computer_path(k)))
        touching, moved, distance = self.contact(self.player)
        if touching:
            self.hit(self.player, moved, distance)
        else:
            touching, moved, distance = self.contact(self.computer)
            if touching:
                self.hit(self.computer, moved, distance)
        self.step_puck()
        # The stored state is single precision, as in the game.
        self.puck = (f32(self.puck[0]), f32(self.puck[1]))
        self.v = (f32(self.v[0]), f32(self.v[1]))
        self.force = (f32(self.force[0]), f32(self.force[1]))


def read_trace(path):
    table, serves, steps = None, {}, {}
    with open(path) as f:
        for line in f:
            w = line.split()
            if not w:
                continue
            if w[0] == "table":
                table = ((float(w[1]), float(w[3])), (float(w[4]), float(w[5])), (float(w[6]), float(w[7])))
            elif w[0] == "serve":
                serves[int(w[1])] = (float(w[2]), float(w[3]))
            elif w[0] == "step":
                steps[int(w[1])] = tuple(float(x) for x in w[2:6])
    return table, serves, steps


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("trace")
    parser.add_argument("--tolerance", type=float, default=1e-4)
    parser.add_argument("--steps", type=int, default=500)
    args = parser.parse_args()
    placed, serves, steps = read_trace(args.trace)
    if placed is None or 0 not in serves:
        print("the trace has no table line or no first serve")
        return 1
    centre = placed[0]
    table = Table(*placed)
    table.v = serves[0]
    worst, goals, strikes = 0.0, 0, 0
    for k in range(1, args.steps + 1):
        if k not in steps:
            print("the trace has no step %d" % k)
            return 1
        before = (table.player.sharp_at, table.computer.sharp_at)
        table.step(k)
        strikes += before != (table.player.sharp_at, table.computer.sharp_at)
        mine = table.puck + table.v
        theirs = steps[k]
        error = max(abs(a - b) for a, b in zip(mine, theirs))
        worst = max(worst, error)
        if error > args.tolerance:
            print("step %d: reference %s, harness %s (off by %g)" % (k, mine, theirs, error))
            return 1
        if table.goal is not None:
            goals += 1
            table.goal = None
            if k not in serves:
                print("step %d: the reference scores a goal, the harness serves no new puck" % k)
                return 1
            table.puck, table.v, table.force = centre, serves[k], (0.0, 0.0)
        elif k in serves:
            print("step %d: the harness serves again without a goal in the reference" % k)
            return 1
    print("%d steps agree within %g (largest difference %g; %d strikes, %d goals)"
          % (args.steps, args.tolerance, worst, strikes, goals))
    return 0


if __name__ == "__main__":
    sys.exit(main())
