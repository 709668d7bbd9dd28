! The module's real32 and real64 forms: the same page drawn with each kind
! gives the same recording, byte for byte, and the same values written
! back; a real64 call changes only the elements the routine writes.
module page_real32
  use zelk
  use, intrinsic :: iso_fortran_env, only: real32, real64
  implicit none
  integer, parameter :: wp = real32
contains
  include 'kinds_page.inc'
end module page_real32

module page_real64
  use zelk
  use, intrinsic :: iso_fortran_env, only: real32, real64
  implicit none
  integer, parameter :: wp = real64
contains
  include 'kinds_page.inc'
end module page_real64

program kinds_test
  use zelk
  use, intrinsic :: iso_fortran_env, only: real64
  use page_real32, only: draw_single => draw_page, starts_single => draw_starts
  use page_real64, only: draw_double => draw_page, starts_double => draw_starts
  implicit none
  interface
    ! 1 when windows a and b hold the same recording of some length
    ! (recording.cpp), else 0.
    function same_recording(a, b) bind(C, name='zelk_test_same_recording') result(same)
      use, intrinsic :: iso_c_binding, only: c_int32_t
      integer(c_int32_t), value :: a, b
      integer(c_int32_t) :: same
    end function same_recording
  end interface
  integer, parameter :: dp = real64
  real(dp) :: single(300), double(300), fine(9), grid(3, 3), zw(3, 3), x, y, f
  real(dp) :: wide, narrow, counted
  real(dp) :: starts(100, 4)
  real :: coarse(9)
  integer :: nsingle, ndouble, failures = 0, next(1), list(1), ierr, nstarts(4), k

  call STARTZELK('Fortran kinds test')
  call PLOTS(1, 'real32', 0.0, 0.0, 0.5, 1.0)
  call draw_single(single, nsingle)
  call WENDPLOT(1)
  call PLOTS(2, 'real64', 0.5_dp, 0.0_dp, 0.5_dp, 1.0_dp)
  call draw_double(double, ndouble)
  call WENDPLOT(2)
  call expect(same_recording(1, 2) == 1, 'the two kinds draw the same recording')
  call expect(nsingle == ndouble .and. nsingle > 40, 'as many values written back')
  call expect(all(single(1:nsingle) == double(1:ndouble)), 'the same values written back')

  ! Arrays given as the elements they start at: the same recording and the
  ! same values written back as the arrays, in both kinds. Windows 4 to 7:
  ! real32 arrays and elements, then real64.
  call PLOTS(4, 'real32 arrays', 0.0, 0.0, 0.5, 0.5)
  call starts_single(.false., starts(:, 1), nstarts(1))
  call PLOTS(5, 'real32 elements', 0.0, 0.0, 0.5, 0.5)
  call starts_single(.true., starts(:, 2), nstarts(2))
  call PLOTS(6, 'real64 arrays', 0.0_dp, 0.0_dp, 0.5_dp, 0.5_dp)
  call starts_double(.false., starts(:, 3), nstarts(3))
  call PLOTS(7, 'real64 elements', 0.0_dp, 0.0_dp, 0.5_dp, 0.5_dp)
  call starts_double(.true., starts(:, 4), nstarts(4))
  do k = 4, 7
    call WENDPLOT(k)
  end do
  call expect(same_recording(4, 5) == 1, 'real32 elements draw as the arrays')
  call expect(same_recording(6, 7) == 1, 'real64 elements draw as the arrays')
  call expect(same_recording(4, 6) == 1, 'the two kinds draw the same starts page')
  call expect(all(nstarts == nstarts(1)) .and. nstarts(1) > 30, 'as many values from the starts')
  do k = 2, 4
    call expect(all(starts(1:nstarts(1), k) == starts(1:nstarts(1), 1)), &
                'elements write back what arrays do')
  end do

  ! SCALE with every second element: the points and the elements between
  ! them keep their real64 values, the first value and the step are stored
  ! after them, and the element beyond is left alone.
  fine = [0.1_dp, -1.0_dp, 0.7_dp, -1.0_dp, 0.3_dp, -1.0_dp, -1.0_dp, -1.0_dp, -1.0_dp]
  coarse = real(fine, kind(1.0))
  call SCALE(fine, 6.0_dp, 3, 2)
  call expect(all(fine([1, 3, 5]) == [0.1_dp, 0.7_dp, 0.3_dp]), 'SCALE keeps the points')
  call expect(all(fine([2, 4, 6, 8]) == -1.0_dp), 'SCALE leaves the elements between')
  call SCALE(coarse, 6.0, 3, 2)
  call expect(fine(7) == coarse(7) .and. fine(9) == coarse(9) .and. fine(9) > 0, &
              'SCALE stores the real32 pair')

  ! A size the C side rejects is passed on: nothing is read or written.
  grid = 2.5_dp
  ierr = 0
  call IPGRID(grid, 3, 3, 4, 3, 0.0_dp, 0.0_dp, 1.0_dp, 1.0_dp, [0.5_dp], [0.5_dp], [1.0_dp], &
              1, 2.0_dp, 1, zw, next, list, ierr)
  call expect(ierr == 42 .and. all(grid == 2.5_dp), 'IPGRID refuses nx above idim')

  ! Out values of a real64 call; a count left out is the text's length.
  call PLOTS(3, 'values', 0.0_dp, 0.0_dp, 1.0_dp, 1.0_dp)
  call PLOT(1.0_dp / 3.0_dp, 2.5_dp, 3)
  call WHERE(x, y, f)
  call expect(x == real(real(1.0_dp / 3.0_dp, kind(1.0)), dp) .and. y == 2.5_dp .and. &
              f > 0, 'WHERE gives the pen, through real32')
  call TEXTWIDTH(0.5_dp, 'WIDE TEXT', wide)
  call TEXTWIDTH(0.5_dp, 'WIDE TEXT', 9, counted)
  call TEXTWIDTH(0.5_dp, 'WIDE TEXT', 4, narrow)
  call expect(wide == counted .and. narrow < wide .and. narrow > 0, &
              'TEXTWIDTH without a count measures the whole text')
  call WENDPLOT(3)

  do k = 7, 3, -1
    call WCLOSE(k)
  end do
  call WCLOSE(2)
  call WCLOSE(1)
  print '(I0, A)', failures, ' failed'
  if (failures > 0) error stop 1

contains

  subroutine expect(ok, what)
    logical, intent(in) :: ok
    character(*), intent(in) :: what
    if (.not. ok) then
      failures = failures + 1
      print '(2A)', 'failed: ', what
    end if
  end subroutine expect

end program kinds_test
