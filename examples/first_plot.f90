! A first Zelk client in Fortran: a decaying wave scaled by the graph library
! on a linear frame, with a title, a special symbol and a number. Build it
! against the installed package (see examples/package/CMakeLists.txt), or
! with pkg-config:
!
!   gfortran first_plot.f90 $(pkg-config --cflags --libs zelkfortran) \
!     -Wl,-rpath,$(pkg-config --variable=libdir zelkwin) -o first_plot
!
! Close the frame to end the program.
program first_plot
  use zelk
  implicit none
  integer, parameter :: n = 60
  ! Each array has room for the two scale values after its data.
  real :: t(n + 2), wave(n + 2)
  integer :: i

  do i = 1, n
    t(i) = 0.25 * (i - 1)
    wave(i) = 4.0 * exp(-0.12 * t(i)) * cos(1.7 * t(i))
  end do

  call STARTZELK('First Zelk plot in Fortran')
  ! Window 1 fills the frame; its title is passed as a Fortran text.
  call PLOTS(1, 'Damped wave', 0.0, 0.0, 1.0, 1.0)

  ! Time along 15 cm, the amplitude over 9 cm; SCALE stores the first
  ! value and the step after the data.
  call SETAXIS(0.35, 0.45, 0.25, 0.25, 1)
  call SCALE(t, 15.0, n, 1)
  call SCALE(wave, 9.0, n, 1)
  call PLOT(3.0, 2.5, -3)
  call NEWPEN(0)
  call AXIS(0.0, 0.0, 'Time (s)', -8, 15.0, 0.0, t(n + 1), t(n + 2))
  call AXIS(0.0, 0.0, 'Amplitude', 9, 9.0, 90.0, wave(n + 1), wave(n + 2))
  call NEWPEN(4)
  call LINE(t, wave, n, 1, 6, 2)

  ! The envelope by hand: pen code 3 moves, 2 draws, in plot units.
  call NEWPEN(1)
  call STYLE(1.0, 2.0, 0.0)
  do i = 1, n
    call PLOT(t(i) / t(n + 2) - t(n + 1) / t(n + 2), &
              (4.0 * exp(-0.12 * t(i)) - wave(n + 1)) / wave(n + 2), merge(3, 2, i == 1))
  end do
  call STYLE(1.0, 1.0, 0.0)
  call PLOT(-3.0, -2.5, -3)

  ! A title, a star (special symbol 11) and the decay rate as a number.
  call NEWPEN(0)
  call SYMBOL(3.0, 13.0, 0.6, 'A damped wave', 0.0, 13)
  call SYMBOL(14.0, 12.1, 0.4, char(11), 0.0, -1)
  call SYMBOL(14.6, 12.0, 0.35, 'decay rate:', 0.0, 11)
  call NUMBER(17.2, 12.0, 0.35, 0.12, 0.0, 2)

  ! The drawing has ended: show all of it, then hand control to the user.
  call WENDPLOT(1)
  call WVIEWWHOLEPAGE(1)
  call WAITTOQUIT()
  call WCLOSE(1)
end program first_plot
