# 1M reads of a global variable inside a function.
step = 7


def run():
    total = 0
    for i in range(1000000):
        total = (total + step) % 997
    return total
