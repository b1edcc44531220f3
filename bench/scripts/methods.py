# 1M method calls on an object.
class Counter:
    def bump(self, x):
        return x + 1


counter = Counter()


def run():
    obj = counter
    v = 0
    for i in range(1000000):
        v = obj.bump(v)
    return v
