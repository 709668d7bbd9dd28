! Texts in any script from Fortran, and smooth drawing beside the exact
! pixels: the same panel drawn twice in one window, the second after
! SMOOTH(ZELK_SMOOTH_ON). This source is UTF-8; its texts reach the library
! as the bytes written here, and valid UTF-8 is drawn as UTF-8. Other bytes
! are taken as Latin-1, as older programs wrote them (char(233) is é).
!
!   gfortran unicode_plot.f90 $(pkg-config --cflags --libs zelkfortran) \
!     -Wl,-rpath,$(pkg-config --variable=libdir zelkwin) -o unicode_plot
program unicode_plot
  use zelk
  implicit none

  call STARTZELK('Zelk from Fortran: Ω ρ φ °')
  call PLOTS(1, 'Exact and smooth — ρa (Ω·m)', 0.0, 0.0, 1.0, 1.0)
  call panel(1.0, 'Exact')
  call SMOOTH(ZELK_SMOOTH_ON)
  call panel(13.0, 'Smooth')
  call WENDPLOT(1)
  call WVIEWWHOLEPAGE(1)
  call WAITTOQUIT()
  call WCLOSE(1)

contains

  subroutine panel(x0, title)
    real, intent(in) :: x0
    character(*), intent(in) :: title
    integer :: i, k
    real :: a, t

    call NEWPEN(0)
    call RECTANGLE1(x0, 1.0, 11.0, 9.0)
    call SETFONT('Times New Roman')
    call SYMBOL(x0 + 0.4, 8.9, 0.7, title, 0.0)
    call SETFONT('Courier')
    ! Greek letters and symbols, and a Latin-1 text of older programs.
    call SYMBOL(x0 + 0.4, 7.9, 0.65, 'ρa (Ω·m)', 0.0)
    call SYMBOL(x0 + 6.4, 7.9, 0.65, 'φ (°)', 0.0)
    call SYMBOL(x0 + 0.4, 7.0, 0.5, char(233)//'t'//char(233)//' (Latin-1)', 0.0)

    ! A fan of lines, where jagged and smooth edges show best.
    call NEWPEN(4)
    do k = 0, 12
      a = 0.13 * k
      call PLOT(x0 + 0.6, 1.9, 3)
      call PLOT(x0 + 0.6 + 4.6 * cos(a), 1.9 + 4.6 * sin(a), 2)
    end do
    ! A damped wave, and a filled circle.
    call NEWPEN(1)
    call STYLE(2.0, 1.0, 0.0)
    do i = 0, 100
      t = 0.05 * i
      call PLOT(x0 + 5.6 + t, 4.6 + 1.8 * exp(-0.4 * t) * cos(4.0 * t), merge(3, 2, i == 0))
    end do
    call STYLE(1.0, 1.0, 0.0)
    call SETFILLPAT(4, 2, 15)
    call ANCIRCLE(x0 + 8.8, 2.5, 1, 0.9, 0.0, 6.2831855, -4)

    ! Small digits, as the 2 ... 9 of a logarithmic decade.
    call NEWPEN(0)
    do i = 2, 9
      call NUMBER(x0 + 5.6 + 0.6 * (i - 2), 1.3, 0.15, real(i), 0.0, -1)
    end do
  end subroutine panel

end program unicode_plot
