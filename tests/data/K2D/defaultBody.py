# Writes defaultBody.2dpm: the "2DPM" block of an unnamed, freshly
# initialised physics body, laid out by hand (little-endian, bool as one byte).
import struct

def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]

out = b'2DPM' + struct.pack('<i', 5)
out += struct.pack('<I', 4)                       # vertex count
out += struct.pack('<ff', 1, 1)                   # polygon scale
out += struct.pack('<f', 1)                       # circle scale
out += struct.pack('<ff', 0, 0)                   # constant force
out += struct.pack('<f', 1)                       # force scale
out += struct.pack('<??', False, False)           # gravitic, physics suppress
out += struct.pack('<ff', 0, 0)                   # position
out += struct.pack('<ff', 10, 10)                 # size
out += struct.pack('<ff', 0, 0)                   # rotation, auto rotation
out += struct.pack('<?ff???f', False, 0, 0, False, False, False, 0)   # position target
out += struct.pack('<?f???f', False, 0, False, False, False, 0)       # rotation target
out += struct.pack('<??', False, True)            # immovable, auto mass/inertia
out += struct.pack('<fff', 1, f32(f32(1 / 6) * 100), 0.01)            # mass, inertia, density
out += struct.pack('<ff', 0.3, 1)                 # friction, restitution
out += struct.pack('<fff', 0, 0, 0)               # gross linear and angular velocity
out += struct.pack('<ffff', 0, 0, 10000, 10000)   # speed limits
out += struct.pack('<I', 3)                       # collision max iterations
out += struct.pack('<ii', 3, 2)                   # response CLAMP, detection POLYGON
out += struct.pack('<?', True)                    # circle superscribed
out += struct.pack('<8f', -1, -1, 1, -1, 1, 1, -1, 1)                 # basis square
out += b'\x00'                                    # empty name
assert len(out) == 186
open('defaultBody.2dpm', 'wb').write(out)
