# 100k objects created, a field read from each, and deleted again (an object
# entered into and removed from an id table, as objects are registered).
registry = {}
next_id = [1]


class Thing:
    def __init__(self, value):
        self.value = value
        self.id = next_id[0]
        next_id[0] += 1
        registry[self.id] = self

    def delete(self):
        del registry[self.id]


def run():
    total = 0
    for i in range(100000):
        o = Thing(i)
        total = (total + o.value) % 997
        o.delete()
    return total
