# 1M string concatenations: a text grows two characters at a time and starts
# again every 64 steps.
def run():
    text = ""
    for i in range(1000000):
        text = text + "ab"
        if i % 64 == 63:
            text = ""
    return text
