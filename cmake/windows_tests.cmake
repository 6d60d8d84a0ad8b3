# The Windows build's test settings (filled in with the Windows tests).
