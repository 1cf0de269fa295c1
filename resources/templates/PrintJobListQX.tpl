report "Job Listing" type=PrintJobListQX order="JCH:JobID" copies=1 paper=letter orientation=portrait margins=500,500,500,500 font="Arial",8,0 {
  header height=700 {
    field use=CompanyName picture=@s50 at=0,0,4500,240 font="Arial",11,1
    string "Job Listing" at=0,260,3000,200 font="Arial",9,1
    string "Page <#> of <##>" at=5500,260,2000,200 align=right
    string "Job" at=0,480,900,180 font="Arial",8,1
    string "Name" at=950,480,3000,180 font="Arial",8,1
    string "Customer" at=4000,480,2000,180 font="Arial",8,1
    string "Contract" at=6000,480,1500,180 font="Arial",8,1 align=right
    line at=0,680,7500,0
  }
  break on=JCH:JobID {
    header height=220 {
      field use=JCH:JobID picture=@s10 at=0,20,900,180 font="Arial",8,1
      field use=JCH:JobName picture=@s40 at=950,20,3000,180 font="Arial",8,1
      field use=ARC:CustomerName picture=@s30 at=4000,20,2000,180
      field use=JCH:CurrentContract picture=@n-14.2 at=6000,20,1500,180 align=right
    }
  }
  detail height=200 {
    field use=NOTE:Date picture=@d1b at=950,0,900,180
    field use=NOTE:Note picture=@s80 at=1900,0,5600,180
  }
}
