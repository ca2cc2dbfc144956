# The window's voice: its tests load Debian's client library of the speech
# service and stand in for the service on a session bus of their own, with
# the accessibility bus where a screen reader says it runs; the narration of
# a recorded game is listened to with espeak-ng and measured with sox.
PAQUETES_PRUEBAS += libspeechd2 dbus-daemon at-spi2-core libglib2.0-bin python3 espeak-ng sox
