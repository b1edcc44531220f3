# 1M method calls on an object, each reading and writing a field.
class FieldCounter:
    def __init__(self):
        self.count = 0

    def bump(self, x):
        self.count = self.count + x
        return self.count


fields_bench = FieldCounter()


def run():
    o = fields_bench
    o.count = 0
    for i in range(1000000):
        o.bump(1)
    return o.count
