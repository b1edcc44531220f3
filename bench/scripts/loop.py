# A 10M-iteration numeric loop over locals.
def run():
    total = 0
    for i in range(10000000):
        total = (total + i) % 997
    return total
