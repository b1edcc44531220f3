# Walks a 1,000-word list of ids word by word (str.split), adding up the ids.
words = " ".join(str(100000 + i * 7) for i in range(1000))


def run():
    total = 0
    for word in words.split():
        total += int(word)
    return total
