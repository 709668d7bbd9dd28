// libZelkMenu.so itself: the shell's code comes whole from its archive.
