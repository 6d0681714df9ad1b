// The cabinet's pool of audio sources and its loaded sounds.
public class EmuSoundPlayer {}
