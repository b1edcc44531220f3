# 100k objects made with two fields by a constructor, a field read from each,
# and dropped again.
class Thing:
    def __init__(self, a):
        self.a = a
        self.b = "x"


def run():
    total = 0
    for i in range(100000):
        o = Thing(i)
        total = (total + o.a) % 997
        del o
    return total
